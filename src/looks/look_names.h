// The name a player sees for a look: the material's name without its kind and with its words
// spaced ("BallOceanSwirl" → "Ocean Swirl").
#pragma once
#include <string>
#include <string_view>

std::string LookDisplayName(std::string_view materialName, std::string_view kindPrefix);

// What a change-ball button says: the look of the ball in use and a mark that a tap changes it
// ("Ocean Swirl »"). Two balls of one look are told apart by their number.
std::string ChangeBallLabel(const std::string& materialName, const std::string& otherMaterialName, int ballIndex);
