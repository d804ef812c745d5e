// Whether a straight line of sight is blocked by a box or by the pinsetter's sweep, for the
// window tests that ask whether the player can see the pins.
#pragma once
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math.h"
#include "engine/physics/physics.h"
#include "lane/lane_geometry.h"

namespace test_support {

// Whether the straight segment from a to b passes through the box of half extents half at
// centre with rotation turn (the slab test, in the box's own frame).
inline bool SegmentHitsBox(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& centre,
                           const engine::Quat& turn, const engine::Vec3& half) {
  const engine::Quat back = turn.Conjugate();
  const engine::Vec3 from = back.Rotate(a - centre), to = back.Rotate(b - centre);
  const float start[3] = {from.x, from.y, from.z}, end[3] = {to.x, to.y, to.z}, size[3] = {half.x, half.y, half.z};
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    const float d = end[i] - start[i];
    if (std::abs(d) < 1e-7f) {
      if (std::abs(start[i]) > size[i]) return false;
      continue;
    }
    float t0 = (-size[i] - start[i]) / d, t1 = (size[i] - start[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// Whether any piece of the sweep, where its body stands now, lies between eye and point.
inline bool SweepHides(const engine::Vec3& eye, const engine::Vec3& point, const engine::RigidBody& sweep,
                       const lane_geometry::AlleyDimensions& alley) {
  for (const lane_geometry::SweepBox& box : lane_geometry::SweepBoxes(alley)) {
    const engine::Vec3 centre = sweep.Position() + sweep.Rotation().Rotate(box.Center);
    if (SegmentHitsBox(eye, point, centre, sweep.Rotation(), box.HalfExtents)) return true;
  }
  return false;
}

}  // namespace test_support
