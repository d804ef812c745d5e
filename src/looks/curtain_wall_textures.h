// The masking unit's faces above the pins, drawn by code.
#pragma once

#include "engine/render/image.h"

namespace looks {

enum class CurtainWallStyle { Classic, Cosmic, Retro, City, Forest, Ocean, Sunset, Neon, Marble, Stars, Arena };
// The masking unit's face above the pins, wider than tall.
engine::Image MakeCurtainWallImage(CurtainWallStyle style, int width = 1024, int height = 256);

}  // namespace looks
