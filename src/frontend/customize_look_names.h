// The name a player sees for a look: the material's name without its kind and with its words
// spaced ("BallOceanSwirl" → "Ocean Swirl").
#pragma once
#include <string>
#include <string_view>

std::string LookDisplayName(std::string_view materialName, std::string_view kindPrefix);
