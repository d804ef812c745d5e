// The outline of a regulation ten-pin: 15 in tall, 2.25 in across the base, 4.766 in at the belly
// 4.5 in up, about 1.8 in at the neck 10 in up, and a rounded head. In metres, bottom to top.
#pragma once
#include <vector>

#include "engine/render/mesh_data.h"

namespace looks {

inline constexpr float PinHeightMetres = 15.0f * 0.0254f;

std::vector<engine::ProfilePoint> RegulationPinProfile(int samples = 72);
// The same outline in far fewer points, for the pin seen small, in shadows and in reflections:
// the fine outline's points, leaving out each one whose loss moves the outline by no more than
// toleranceMetres.
std::vector<engine::ProfilePoint> PlainPinProfile(float toleranceMetres = 0.0008f);
// The pin's diameter in inches at a height in inches, from the same outline.
float PinDiameterInchesAt(float heightInches);

}  // namespace looks
