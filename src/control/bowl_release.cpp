#include "control/bowl_release.h"

#include <algorithm>
#include <cmath>

using engine::Vec3;

Vec3 ClampSwingReleaseVelocity(const Vec3& velocity, const Vec3& aimForward) {
  float squared = velocity.SquaredLength();
  if (!(squared >= MinReleaseSpeed * MinReleaseSpeed)) {  // also catches a NaN velocity
    return aimForward.Normalized() * MinReleaseSpeed;
  }
  if (squared > MaxReleaseSpeed * MaxReleaseSpeed) {
    return velocity / std::sqrt(squared) * MaxReleaseSpeed;
  }
  return velocity;
}

Vec3 ClampGivenReleaseVelocity(const Vec3& velocity) {
  float squared = velocity.SquaredLength();
  if (!std::isfinite(squared)) return Vec3{};
  if (squared < MinReleaseSpeed * MinReleaseSpeed) {
    return squared > 0 ? velocity / std::sqrt(squared) * MinReleaseSpeed : Vec3{};
  }
  if (squared > MaxReleaseSpeed * MaxReleaseSpeed) {
    return velocity / std::sqrt(squared) * MaxReleaseSpeed;
  }
  return velocity;
}

float ReleasePitchDegrees(float ballZ) { return engine::Clamp((ballZ + 0.5f) * 180.0f, 0.0f, 90.0f); }

Vec3 ReleaseSpinInAimAxes(float totalRollDegrees, float axisSpinY) {
  float share = std::min(std::fabs(totalRollDegrees), MaxSpinDegrees) / MaxSpinDegrees;
  return {ForwardRollAtNoSpin - (ForwardRollAtNoSpin - ForwardRollAtMostSpin) * share, axisSpinY,
          SideSpinPerSpinDegree * totalRollDegrees};
}

void SwingQueue::Push(const Vec3& point) {
  points.push_back(point);
  while (points.size() > capacity) points.pop_front();
}

Vec3 SwingQueue::Mean() const {
  if (points.empty()) return Vec3{};
  Vec3 sum;
  for (const Vec3& p : points) sum += p;
  return sum / static_cast<float>(points.size());
}
