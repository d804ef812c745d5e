#include "ai/spare_lines.h"

#include <algorithm>
#include <cmath>

#include "control/bowl_camera_scene_values.h"

namespace {

namespace geo = lane_geometry;
using engine::Vec3;

constexpr float PinWidestRadius = 4.766f / 2 * geo::Inch;
constexpr float HitReach = geo::BallRadius + PinWidestRadius;  // centre distance of a touch
constexpr float SquareHit = 0.10f;    // a pin within this of the path is driven well
constexpr float GlancingReach = HitReach + 0.05f;  // beyond this a pin is not met at all
constexpr float StanceStep = 0.2f;
constexpr float TargetStep = 0.01f;
constexpr float MinLineSpacing = 0.03f;

constexpr float StanceZ = BowlCameraSceneValues::BallBowlPosition.z;

float DistanceToLine(const SpareLine& line, const Vec3& spot) {
  Vec3 a{line.StanceX, 0, StanceZ};
  Vec3 d = Vec3{line.TargetX - line.StanceX, 0, line.TargetZ - StanceZ}.Normalized();
  Vec3 p{spot.x - a.x, 0, spot.z - a.z};
  return std::fabs(p.x * d.z - p.z * d.x);
}

// Where the standing pins lie: across the lane and the front-most row.
struct LeaveExtent {
  float MinX, MaxX, FrontZ;
};

LeaveExtent ExtentOf(const std::vector<Vec3>& spots) {
  LeaveExtent e{spots.front().x, spots.front().x, spots.front().z};
  for (const Vec3& spot : spots) {
    e.MinX = std::min(e.MinX, spot.x);
    e.MaxX = std::max(e.MaxX, spot.x);
    e.FrontZ = std::min(e.FrontZ, spot.z);
  }
  return e;
}

// Every line from the stance that meets the leave, through its front row in small steps, with
// the ball still on the lane there.
template <class Visit>
void ForEachLineFrom(float stanceX, const LeaveExtent& e, Visit&& visit) {
  for (float x = e.MinX - HitReach; x <= e.MaxX + HitReach + 1e-4f; x += TargetStep) {
    if (std::fabs(x) > geo::LaneWidth / 2 - geo::BallRadius) continue;
    visit(SpareLine{stanceX, x, e.FrontZ});
  }
}

float Weight(float distance) {
  if (distance <= SquareHit) return 1;
  if (distance >= GlancingReach) return 0;
  return (GlancingReach - distance) / (GlancingReach - SquareHit);
}

}  // namespace

float SpareLineAimDegrees(const SpareLine& line) {
  return engine::Rad2Deg(std::atan2(line.TargetX - line.StanceX, line.TargetZ - StanceZ));
}

AutoplayShot StraightShotAlong(const SpareLine& line, float speed) {
  return {line.StanceX, SpareLineAimDegrees(line), 0, speed};
}

float SpareLineCoverage(const SpareLine& line, const std::vector<Vec3>& standingSpots) {
  if (standingSpots.empty()) return 0;
  float score = 0;
  const Vec3* front = &standingSpots.front();
  for (const Vec3& spot : standingSpots) {
    score += Weight(DistanceToLine(line, spot));
    if (spot.z < front->z) front = &spot;
  }
  // The front pin met full carries into the pins behind it.
  score += 0.5f * std::max(0.0f, 1 - DistanceToLine(line, *front) / HitReach);
  // Across the lane: the steeper line keeps further from the gutter on the pins' side.
  score += 0.05f * std::fabs(line.TargetX - line.StanceX);
  return score;
}

std::vector<SpareLine> RankedSpareLines(const std::vector<Vec3>& standingSpots, std::size_t count) {
  if (standingSpots.empty() || count == 0) return {};
  const LeaveExtent extent = ExtentOf(standingSpots);
  struct Scored {
    SpareLine Line;
    float Score;
  };
  std::vector<Scored> all;
  const float left = BowlCameraSceneValues::BallBowlPositionLeftBound;
  const float right = BowlCameraSceneValues::BallBowlPositionRightBound;
  for (float stance = left; stance <= right + 1e-4f; stance += StanceStep) {
    ForEachLineFrom(stance, extent, [&](const SpareLine& line) {
      all.push_back({line, SpareLineCoverage(line, standingSpots)});
    });
  }
  std::stable_sort(all.begin(), all.end(), [](const Scored& a, const Scored& b) { return a.Score > b.Score; });
  std::vector<SpareLine> chosen;
  for (const Scored& s : all) {
    bool close = std::any_of(chosen.begin(), chosen.end(), [&](const SpareLine& c) {
      return std::fabs(c.StanceX - s.Line.StanceX) < 1e-3f && std::fabs(c.TargetX - s.Line.TargetX) < MinLineSpacing;
    });
    if (close) continue;
    chosen.push_back(s.Line);
    if (chosen.size() == count) break;
  }
  return chosen;
}

SpareLine BestSpareLineFromStance(const std::vector<Vec3>& standingSpots, float stanceX) {
  SpareLine best{stanceX, 0, lane_geometry::HeadPinZ};
  if (standingSpots.empty()) return best;
  float bestScore = -1;
  ForEachLineFrom(stanceX, ExtentOf(standingSpots), [&](const SpareLine& line) {
    float score = SpareLineCoverage(line, standingSpots);
    if (score > bestScore) {
      bestScore = score;
      best = line;
    }
  });
  return best;
}
