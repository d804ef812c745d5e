#include "lane/shot_tracker.h"

#include <algorithm>
#include <cmath>

#include "lane/unit_conversion_helper.h"

namespace geo = lane_geometry;
using engine::Vec3;

ShotTracker::ShotTracker(const geo::AlleyDimensions& alleyIn, bool leftHanded, const Vec3& position,
                         const Vec3& velocity, const Vec3& angularVelocity)
    : alley(alleyIn), lastPosition(position), lastVelocity(velocity), lastAngularVelocity(angularVelocity) {
  figures.LeftHanded = leftHanded;
  figures.SpeedRelease = velocity.Length();
  figures.LaunchAngle = engine::Rad2Deg(std::atan2(leftHanded ? velocity.x : -velocity.x, velocity.z));
}

bool ShotTracker::IsLeftHandedRelease(const Vec3& velocity, const Vec3& angularVelocity) {
  Vec3 along = velocity.Length() > 1e-3f ? velocity * (1 / velocity.Length()) : Vec3{0, 0, 1};
  return engine::Dot(angularVelocity, along) < 0;
}

void ShotTracker::Step(float dt, const Vec3& p, const Vec3& v, const Vec3& w, bool touchedPin) {
  // Nothing moved: no physics step happened since the last call (the live ball is fed before
  // every step, and the release may come just before one).
  if (p == lastPosition && v == lastVelocity && w == lastAngularVelocity && !touchedPin) return;
  const Vec3 p0 = lastPosition;
  const Vec3 v0 = lastVelocity;
  const Vec3 w0 = lastAngularVelocity;
  lastPosition = p;
  lastVelocity = v;
  lastAngularVelocity = w;
  time += dt;
  if (figures.ReachedPins) return;

  path.push_back({time, p, v});
  if (!arrowsSeen && p.z >= geo::ArrowsZ) {
    arrowsSeen = true;
    float f = (geo::ArrowsZ - p0.z) / std::max(p.z - p0.z, 1e-6f);
    arrowsX = p0.x + f * (p.x - p0.x);
    arrowsSlope = v.z > 1e-3f ? v.x / v.z : 0;
    figures.BoardAtArrows = Board(arrowsX);
  }
  // Boards grow towards the pocket side; the path's hook ends where the ball leaves the lane.
  if (!figures.Gutter && p.z > 0 && std::fabs(p.x) > alley.LaneHalfWidth) figures.Gutter = true;
  if (arrowsSeen && !figures.Gutter) {
    const float onTheLine = arrowsX + arrowsSlope * (p.z - geo::ArrowsZ);
    figures.PathHookBoards = std::max(figures.PathHookBoards, Board(p.x) - Board(onTheLine));
  }
  // Skid ends where the contact point stops slipping on the lane.
  const float R = geo::BallRadius;
  if (!figures.RollFeet && p0.y < R + 0.005f) {
    Vec3 slip = v0 + engine::Cross(w0, Vec3{0, -R, 0});
    if (slip.Length() < 0.1f) figures.RollFeet = UnitConversionHelper::MeterToFoot(p0.z);
  }
  if (touchedPin || p.z >= geo::HeadPinZ) {
    figures.ReachedPins = true;
    figures.HitPins = touchedPin;
    figures.TimeToPins = time;
    figures.SpeedAtPins = v0.Length();
    // Motion towards the pocket: to the left for a right-hander.
    const float towardsPocket = figures.LeftHanded ? v0.x : -v0.x;
    figures.EntryAngle = engine::Rad2Deg(std::atan2(towardsPocket, v0.z));
    // Where the path before the impact meets the head pin's row.
    float ahead = v0.z > 1e-3f ? (geo::HeadPinZ - p0.z) / v0.z : 0;
    figures.BoardAtPins = Board(p0.x + v0.x * ahead);
  }
}

ShotFigures ShotTracker::Figures() const {
  ShotFigures result = figures;
  if (path.empty()) return result;
  auto towardsPocket = [&](const Vec3& v) { return figures.LeftHanded ? v.x : -v.x; };
  // Breakpoint: where the ball is furthest out towards its gutter before turning back; a ball
  // that never turns back breaks where its hook is strongest.
  std::size_t outermost = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (Board(path[i].Position.x) < Board(path[outermost].Position.x)) outermost = i;
  }
  std::size_t breakpoint = outermost;
  if (outermost == 0 || outermost + 1 >= path.size()) {
    const std::size_t span = 12;
    float strongest = -1e9f;
    for (std::size_t i = span; i + span < path.size(); ++i) {
      float hook = towardsPocket(path[i + span].Velocity) - towardsPocket(path[i - span].Velocity);
      if (hook > strongest) {
        strongest = hook;
        breakpoint = i;
      }
    }
  }
  result.BreakpointFeet = UnitConversionHelper::MeterToFoot(path[breakpoint].Position.z);
  result.BreakpointBoard = Board(path[breakpoint].Position.x);
  result.HookBoards = result.BoardAtPins - result.BreakpointBoard;
  return result;
}

namespace {
double Rounded(double value, int digits = 3) {
  double scale = std::pow(10.0, digits);
  return std::round(value * scale) / scale;
}
}  // namespace

nlohmann::ordered_json ShotFiguresJson(const ShotFigures& f) {
  using Json = nlohmann::ordered_json;
  return Json{{"time_to_pins", Rounded(f.TimeToPins)},
              {"speed_release", Rounded(f.SpeedRelease)},
              {"speed_at_pins", Rounded(f.SpeedAtPins)},
              {"board_at_arrows", Rounded(f.BoardAtArrows, 2)},
              {"breakpoint_ft", Rounded(f.BreakpointFeet, 2)},
              {"breakpoint_board", Rounded(f.BreakpointBoard, 2)},
              {"entry_angle", Rounded(f.EntryAngle, 2)},
              {"board_at_pins", Rounded(f.BoardAtPins, 2)},
              {"roll_ft", f.RollFeet ? Json(Rounded(*f.RollFeet, 2)) : Json(nullptr)},
              {"hook_boards", Rounded(f.HookBoards, 2)},
              {"path_hook_boards", Rounded(f.PathHookBoards, 2)},
              {"gutter", f.Gutter}};
}
