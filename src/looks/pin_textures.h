// Pin skins drawn by code for the lathe-turned pin mesh.
#pragma once
#include <vector>

#include "engine/render/image.h"

namespace looks {

enum class PinStyle { Classic, Gold, Neon, Striped };
// The pin's skin for a lathe mesh: u round the pin, v = height / 15 in; two neck stripes.
engine::Image MakePinImage(PinStyle style, int width = 128, int height = 512);
// Heights of the neck stripes' lower and upper edges, in inches above the base.
struct PinStripe {
  float FromInches, ToInches;
};
std::vector<PinStripe> PinNeckStripes();

}  // namespace looks
