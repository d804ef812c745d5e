// The rules of a release shared by the human swing and a release from a given state: the speed
// limits, the forward pitch of the ball before the foul line, and the spin from the spin setting.
#pragma once
#include <cstddef>
#include <deque>

#include "engine/math.h"
#include "rules/bowl_limits.h"

// A human swing: under 5 m/s the ball goes straight along the aim at 5 m/s, whatever its own
// direction; over 14 m/s it is slowed to 14 m/s in its own direction.
engine::Vec3 ClampSwingReleaseVelocity(const engine::Vec3& velocity, const engine::Vec3& aimForward);

// A given release (AI, remote): the direction is kept both ways; a zero velocity stays zero.
engine::Vec3 ClampGivenReleaseVelocity(const engine::Vec3& velocity);

// Degrees the ball is pitched forward at z: none until half a metre before the foul line,
// growing to 90 at the line.
float ReleasePitchDegrees(float ballZ);

// The spin vector in the aim's axes for a total roll setting (spin setting plus the penalty of a
// sideways finger drift, degrees): forward roll about x fading from 20 to 5 rad/s as the setting
// grows to 45 degrees, side spin about the direction of travel of 0.8 rad/s per degree; y is
// the scene's fixed axis spin.
engine::Vec3 ReleaseSpinInAimAxes(float totalRollDegrees, float axisSpinY);

// The target points of a swing: the ball chases the mean of the newest few.
class SwingQueue {
public:
  explicit SwingQueue(std::size_t capacity) : capacity(capacity) {}

  // Adds a point; beyond the capacity the oldest is dropped.
  void Push(const engine::Vec3& point);
  // Moves the newest point (none: nothing happens).
  void ReplaceNewest(const engine::Vec3& point) {
    if (!points.empty()) points.back() = point;
  }
  void Clear() { points.clear(); }
  bool Empty() const { return points.empty(); }
  std::size_t Size() const { return points.size(); }
  std::size_t Capacity() const { return capacity; }
  // The mean of the queued points (zero when empty).
  engine::Vec3 Mean() const;
  const std::deque<engine::Vec3>& Points() const { return points; }

private:
  std::size_t capacity;
  std::deque<engine::Vec3> points;
};
