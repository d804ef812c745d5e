// The computer's ball gliding from the stance to its recorded release pose before it is bowled.
#pragma once
#include "engine/math.h"

inline constexpr float AIGlideDelaySeconds = 0.25f;  // before the glide begins
inline constexpr float AIGlideSeconds = 0.5f;

struct AIGlidePose {
  engine::Vec3 Position;
  engine::Quat Rotation;
};

// The pose elapsedSeconds into the glide: eased by f = 3u² − 2u³ with u = elapsed / 0.5 clamped
// to 0 … 1; the position blended linearly, the rotation by the normalised linear blend (along the
// shorter way round).
AIGlidePose GlidePoseAt(const AIGlidePose& start, const AIGlidePose& target, float elapsedSeconds);
