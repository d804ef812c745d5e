// Long-grain maple drawn by code for planks, boxes and other wooden things. No GL: the renderer
// uploads it when a material is first drawn.
#pragma once

#include "engine/render/image.h"

namespace engine {

// One picture per metre, tiling both ways so planks of any length can repeat it.
Image MakePlainWoodImage(const Vec3& tone, unsigned seed, int width = 256, int height = 256);

}  // namespace engine
