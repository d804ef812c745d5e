#include "control/pocket_shot.h"

#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>

#include "control/rotation_helpers.h"
#include "control/swipe_lane.h"
#include "engine/log.h"
#include "lane/lane_shot.h"
#include "rules/bowl_limits.h"

using engine::Quat;
using engine::Vec3;

namespace {

// Spin settings tried, strongest first (the sign follows the hand); the strongest stays three
// of the bot's spin deviations below the controls' limit of 45, so its spread is not cut off.
constexpr float SpinSettings[] = {42, 38, 34, 30, 26, 22};
constexpr float AimScanStep = 0.5f;  // degrees
constexpr int AimBisections = 9;   // to 0.001 degrees
constexpr float BoardTolerance = 0.1f;

struct PathFigures {
  bool Valid = false;  // stayed on the lane, out of both gutters
  float BoardAtPins = 0;
  float EntryAngle = 0;
};

LaneShotSetup EmptyLaneSetup(const PocketShotRequest& request) {
  LaneShotSetup setup;
  setup.OilPatternIndex = request.OilPatternIndex;
  setup.HookRating = request.HookRating;
  setup.LeftHanded = request.LeftHanded;
  setup.WithoutPins = true;
  return setup;
}

PathFigures MeasurePath(const PocketShotRequest& request, const BowlAttribute& release) {
  LaneShotSetup setup = EmptyLaneSetup(request);
  setup.Release = {release.Position, release.Rotation, release.Velocity, release.Torque};
  LaneShotResult result = RunLaneShot(setup);
  PathFigures figures;
  figures.BoardAtPins = result.BoardAtPins;
  figures.EntryAngle = result.EntryAngle;
  // Boards 1 … 39 are the lane; a path out past either edge has met a gutter.
  figures.Valid = !result.AnyNaN && result.BoardAtPins > 0.5f && result.BoardAtPins < 39.5f &&
                  result.BreakpointBoard > 0.5f;
  return figures;
}

// Aim (degrees, signed for the hand) for one spin setting, or nothing.
struct AimFit {
  float Aim = 0;
  PathFigures Figures;
  float BoardsPerDegree = 0;
};

std::optional<AimFit> FitAim(const PocketShotRequest& request, float spin) {
  float side = request.LeftHanded ? -1.0f : 1.0f;
  auto measure = [&](float aim) {
    return MeasurePath(request, PredictSwingRelease({request.StanceX, side * aim, side * spin, request.Speed}));
  };
  // A path that ends in the bowler's own gutter (low boards) was aimed too far out; one that
  // hooks into the far gutter, not far enough.
  auto inOwnGutter = [](const PathFigures& f) { return !f.Valid && f.BoardAtPins < 20; };
  auto pastPocket = [&](const PathFigures& f) {
    return inOwnGutter(f) || (f.Valid && f.BoardAtPins <= request.PocketBoard);
  };

  // Aiming further out lowers the board at the pins: scan outwards until the path reaches the
  // pocket, then halve the bracket.
  float lo = 0;
  std::optional<float> hi;
  for (float aim = 0; aim <= MaxAimDegrees + 1e-4f; aim += AimScanStep) {
    PathFigures f = measure(aim);
    if (inOwnGutter(f)) return std::nullopt;  // the gutter comes before the pocket
    if (pastPocket(f)) {
      hi = aim;
      break;
    }
    lo = aim;
  }
  if (!hi || *hi == 0) return std::nullopt;
  std::optional<AimFit> fit;
  for (int i = 0; i < AimBisections; ++i) {
    float mid = 0.5f * (lo + *hi);
    PathFigures f = measure(mid);
    (pastPocket(f) ? *hi : lo) = mid;
    if (f.Valid && (!fit || std::fabs(f.BoardAtPins - request.PocketBoard) <
                                std::fabs(fit->Figures.BoardAtPins - request.PocketBoard))) {
      fit = AimFit{mid, f, 0};
    }
  }
  if (!fit || std::fabs(fit->Figures.BoardAtPins - request.PocketBoard) > 1) return std::nullopt;
  PathFigures inside = measure(fit->Aim - 0.1f);
  PathFigures outside = measure(fit->Aim + 0.1f);
  if (inside.Valid && outside.Valid) fit->BoardsPerDegree = (inside.BoardAtPins - outside.BoardAtPins) / 0.2f;
  fit->Aim *= side;
  return fit;
}

// The real road: the shot swiped through the controls without variation, then rolled.
PathFigures SwipeAndMeasure(const PocketShotRequest& request, const AutoplayShot& shot) {
  SwipeLane lane;
  AutoplayBowler bowler(0, AutoplayVariation::None());
  bowler.ScriptShot(shot, lane.Controls(), lane.Touches(), 0.1);
  if (!lane.RunUntilBowled(6)) return {};
  return MeasurePath(request, lane.Controls().RecordedBowlAttribute());
}

using CacheKey = std::tuple<bool, int, float, float, float, float, float>;

}  // namespace

BowlAttribute PredictSwingRelease(const AutoplayShot& shot, const BowlCameraSettings& settings, float fixedStep) {
  Vec3 stance = settings.BallBowlPosition;
  stance.x = engine::Clamp(shot.StanceX, settings.BallBowlPositionLeftBound, settings.BallBowlPositionRightBound);
  float aim = engine::Clamp(shot.AimDegrees, -MaxAimDegrees, MaxAimDegrees);
  float spin = engine::Clamp(shot.SpinDegrees, -MaxSpinDegrees, MaxSpinDegrees);
  Quat aimRotation = EulerRotation({settings.BallBowlRotation.x, aim, spin});
  Vec3 forward = aimRotation.Rotate({0, 0, 1});
  Vec3 velocity = ClampSwingReleaseVelocity(forward * shot.Speed, forward);
  // Released on the first step past the line: on average half a step beyond it.
  float alongAim = -stance.z / std::max(forward.z, 1e-3f) + 0.5f * velocity.Length() * fixedStep;
  Vec3 position = stance + forward * alongAim;
  Quat rotation = EulerRotation({settings.BallBowlRotation.x + ReleasePitchDegrees(position.z), aim, spin});
  Vec3 torque = aimRotation.Rotate(ReleaseSpinInAimAxes(spin, settings.BallBowlAngularVelocity.y));
  return {position, rotation, velocity, torque};
}

PocketShot FindPocketShot(const PocketShotRequest& request) {
  // Shared by the AI search's worker threads: looked up and filled under the lock, searched
  // outside it (two threads may search the same shot once; both find the same answer).
  static std::mutex cacheMutex;
  static std::map<CacheKey, PocketShot> cache;
  CacheKey key{request.LeftHanded, request.OilPatternIndex, request.HookRating, request.Speed,
               request.StanceX, request.PocketBoard, request.EntryAngleDegrees};
  {
    std::lock_guard lock(cacheMutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  auto remember = [&](const PocketShot& shot) {
    std::lock_guard lock(cacheMutex);
    cache[key] = shot;
  };

  float side = request.LeftHanded ? -1.0f : 1.0f;
  std::optional<AimFit> best;
  float bestSpin = 0;
  for (float spin : SpinSettings) {
    std::optional<AimFit> fit = FitAim(request, spin);
    if (!fit) continue;
    float miss = std::fabs(fit->Figures.EntryAngle - request.EntryAngleDegrees);
    if (best && miss >= std::fabs(best->Figures.EntryAngle - request.EntryAngleDegrees)) break;  // only worse from here
    best = fit;
    bestSpin = side * spin;
  }

  PocketShot result;
  if (!best) {
    engine::LogError("No spin setting reaches the pocket on oil pattern " + std::to_string(request.OilPatternIndex) +
                     " from this stance; the bot bowls straight at the head pin.");
    result.Shot = {request.StanceX, AimThroughBoardAtArrows(request.StanceX, BowlCameraSceneValues::BallBowlPosition.z, 20),
                   0, request.Speed};
    remember(result);
    return result;
  }

  // Through the touch path the release differs a little from the prediction: correct the aim
  // with the slope found above until the real swipe reaches the pocket.
  result.Shot = {request.StanceX, best->Aim, bestSpin, request.Speed};
  PathFigures real = SwipeAndMeasure(request, result.Shot);
  for (int i = 0; i < 3 && real.Valid && std::fabs(real.BoardAtPins - request.PocketBoard) > BoardTolerance &&
                  best->BoardsPerDegree > 0;
       ++i) {
    result.Shot.AimDegrees += side * (real.BoardAtPins - request.PocketBoard) / best->BoardsPerDegree;
    real = SwipeAndMeasure(request, result.Shot);
  }
  result.Found = real.Valid;
  result.BoardAtPins = real.BoardAtPins;
  result.EntryAngleDegrees = real.EntryAngle;
  remember(result);
  return result;
}
