// Whether a pin counts as fallen, judged from its pose alone.
#pragma once
#include "engine/math.h"

// A pin tilted this far from upright has fallen.
inline constexpr float PinFallenTiltDegrees = 10;
// An upright pin this far from its spot has been knocked away and counts as fallen too.
inline constexpr float PinFallenDistance = 0.1f;

// Degrees between the world's up direction and the pin's own up axis; 0 when the rotation is
// degenerate.
float PinTiltDegrees(const engine::Quat& rotation);

bool IsPinFallen(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& spot);
