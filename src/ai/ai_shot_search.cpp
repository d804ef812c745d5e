#include "ai/ai_shot_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "ai/ai_rack_key.h"
#include "ai/ai_manager.h"
#include "ai/ai_shot_trial.h"
#include "ai/spare_lines.h"
#include "control/bowl_camera_scene_values.h"
#include "control/pocket_shot.h"
#include "lane/lane_shot.h"
#include "lane/pin_rack_layout.h"
#include "rules/bowl_limits.h"

namespace {

using engine::Vec3;
namespace values = BowlCameraSceneValues;

constexpr float StanceZ = values::BallBowlPosition.z;
// The speeds the search tries (m/s): within the controls' range, and slow and fast enough for a
// bowler to hold a line.
constexpr float SlowestSearchSpeed = 6.0f;
constexpr float FastestSearchSpeed = 12.0f;

struct Judged {
  AutoplayShot Shot;
  BowlAttribute Attribute;
  int Trials = 0;
  int Cleared = 0;
  int Pins = 0;
  bool Complete = false;  // judged over every trial
  long Score() const { return Cleared * 1000L + Pins; }
};

AIFoundRelease NothingFound(int key) {
  AIFoundRelease found;
  found.Key = key;
  return found;
}

AIFoundRelease ToFound(int key, const Judged& judged, int shots) {
  return {key, judged.Shot, judged.Attribute, judged.Trials, judged.Cleared, judged.Pins, shots};
}

std::vector<Vec3> TenPinSpots() { return ComputePinPositions(10, {0, 0, lane_geometry::HeadPinZ}); }

// --- spares ---

class SpareSearch {
public:
  SpareSearch(int oilPatternIndex, int key, const AISearchSettings& settings)
      : oil(oilPatternIndex), key(key), maxShots(settings.MaxSpareShots),
        variations(JudgingVariations(AIDifficulty::WorldClass, settings.SpareTrials)),
        standing(static_cast<int>(StandingPinsOfKey(key).size())) {}

  int Shots() const { return shots; }
  bool OutOfShots() const { return shots >= maxShots; }
  const std::optional<Judged>& Best() const { return best; }
  bool BestClearsAll() const { return best && best->Cleared == best->Trials; }

  // Judges the shot and keeps it when it beats the best; stops early once it cannot.
  bool Try(const AutoplayShot& candidate) {
    AutoplayShot shot = ClampedToSearchRanges(candidate);
    if (!tried.Insert(shot) || OutOfShots()) return false;
    Judged judged;
    judged.Shot = shot;
    judged.Attribute = PredictSwingRelease(shot);
    const int n = static_cast<int>(variations.size());
    for (int i = 0; i < n && !OutOfShots(); ++i) {
      AITrialOutcome outcome = RollAIRelease(judged.Attribute, variations[static_cast<std::size_t>(i)], oil, key);
      ++shots;
      ++judged.Trials;
      judged.Cleared += outcome.Cleared ? 1 : 0;
      judged.Pins += static_cast<int>(outcome.Fallen.size());
      int left = n - judged.Trials;
      if (best && (judged.Cleared + left) * 1000L + judged.Pins + left * standing <= best->Score()) return false;
    }
    judged.Complete = judged.Trials == n;
    if (!judged.Complete || (best && judged.Score() <= best->Score())) return false;
    best = judged;
    return true;
  }

private:
  int oil;
  int key;
  int maxShots;
  std::vector<AIVariation> variations;
  int standing;
  int shots = 0;
  std::optional<Judged> best;
  TriedShots tried;
};


// --- strikes ---

struct PathAtPins {
  bool OnLane = false;
  float Board = 0;
};

PathAtPins MeasurePath(int oil, const AutoplayShot& shot) {
  BowlAttribute a = PredictSwingRelease(shot);
  LaneShotSetup setup;
  setup.OilPatternIndex = oil;
  setup.HookRating = AIManager::DefaultBallHookRating;
  setup.WithoutPins = true;
  setup.Release = {a.Position, a.Rotation, a.Velocity, a.Torque};
  LaneShotResult r = RunLaneShot(setup);
  return {!r.AnyNaN && r.BoardAtPins > 0.5f && r.BoardAtPins < 39.5f && r.BreakpointBoard > 0.5f, r.BoardAtPins};
}

// A strike candidate: the settings with the aim fitted to the board at the pins.
struct StrikeParams {
  float StanceX = 0;
  float Spin = 30;
  float Speed = 8.5f;
  float Board = 17.5f;
  AutoplayShot Shot;  // the fitted shot
};

}  // namespace

std::optional<float> FitAimToBoard(int oil, AutoplayShot shot, float board, int& shots) {
  auto error = [&](float aim) {
    shot.AimDegrees = aim;
    PathAtPins p = MeasurePath(oil, shot);
    ++shots;
    // Off the lane on the right (low boards) counts as too far right, and the reverse.
    if (!p.OnLane) return p.Board < 20 ? -100.0f : 100.0f;
    return p.Board - board;
  };
  float lo = shot.AimDegrees, hi = shot.AimDegrees;
  float errLo = error(lo);
  if (std::fabs(errLo) < 0.02f) return lo;
  // Step outwards until the error changes sign.
  const float step = 0.25f;
  float errHi = errLo;
  for (int i = 0; i < 28; ++i) {
    hi = errLo > 0 ? hi + step : hi - step;
    if (hi < -MaxAimDegrees || hi > MaxAimDegrees) return std::nullopt;
    errHi = error(hi);
    if ((errHi > 0) != (errLo > 0)) break;
    lo = hi;
    errLo = errHi;
  }
  if ((errHi > 0) == (errLo > 0)) return std::nullopt;
  for (int i = 0; i < 10; ++i) {
    float mid = 0.5f * (lo + hi);
    float errMid = error(mid);
    if (std::fabs(errMid) < 0.02f) return mid;
    if ((errMid > 0) == (errLo > 0)) {
      lo = mid;
      errLo = errMid;
    } else {
      hi = mid;
    }
  }
  return 0.5f * (lo + hi);
}

AutoplayShot Pivoted(const AutoplayShot& shot, float newStanceX, float frontZ) {
  float depth = frontZ - StanceZ;
  float x = shot.StanceX + std::tan(engine::Deg2Rad(shot.AimDegrees)) * depth;
  AutoplayShot moved = shot;
  moved.StanceX = newStanceX;
  moved.AimDegrees = engine::Rad2Deg(std::atan2(x - newStanceX, depth));
  return moved;
}

std::vector<AutoplayShot> SpareLineMoves(const AutoplayShot& base, float step, float frontZ) {
  const float aimStep = engine::Rad2Deg(step / (frontZ - StanceZ));
  std::vector<AutoplayShot> moves;
  for (float sign : {1.0f, -1.0f}) {
    AutoplayShot m = base;
    m.AimDegrees += sign * aimStep;
    moves.push_back(m);
  }
  for (float sign : {1.0f, -1.0f}) moves.push_back(Pivoted(base, base.StanceX + sign * 0.2f, frontZ));
  for (float sign : {1.0f, -1.0f}) {
    AutoplayShot m = base;
    m.Speed += sign * 1.5f;
    moves.push_back(m);
  }
  return moves;
}

AutoplayShot ClampedToSearchRanges(AutoplayShot shot) {
  shot.StanceX = engine::Clamp(shot.StanceX, values::BallBowlPositionLeftBound, values::BallBowlPositionRightBound);
  shot.AimDegrees = engine::Clamp(shot.AimDegrees, -MaxAimDegrees, MaxAimDegrees);
  shot.SpinDegrees = engine::Clamp(shot.SpinDegrees, -MaxSpinDegrees, MaxSpinDegrees);
  shot.Speed = engine::Clamp(shot.Speed, SlowestSearchSpeed, FastestSearchSpeed);
  return shot;
}

bool TriedShots::Insert(const AutoplayShot& s) {
  auto q = [](float v, float step) { return static_cast<long>(std::lround(v / step)); };
  return tried.insert({q(s.StanceX, unit), q(s.AimDegrees, unit), q(s.SpinDegrees, 10 * unit), q(s.Speed, 10 * unit)})
      .second;
}

AIFoundRelease SearchSpareRelease(int oilPatternIndex, int key, const std::vector<AutoplayShot>& seeds,
                                  const AISearchSettings& settings) {
  std::vector<Vec3> spots = TenPinSpots();
  std::vector<Vec3> standingSpots;
  for (int index : StandingPinsOfKey(key)) standingSpots.push_back(spots[static_cast<std::size_t>(index)]);
  float frontZ = lane_geometry::HeadPinZ;
  for (const Vec3& s : standingSpots) frontZ = std::min(frontZ, s.z);

  SpareSearch search(oilPatternIndex, key, settings);
  auto finish = [&] { return search.Best() ? ToFound(key, *search.Best(), search.Shots()) : NothingFound(key); };

  // The first guess by geometry, then what worked on similar leaves, then the runners-up.
  std::vector<SpareLine> lines = RankedSpareLines(standingSpots, 3);
  std::vector<AutoplayShot> candidates;
  if (!lines.empty()) candidates.push_back(StraightShotAlong(lines[0]));
  candidates.insert(candidates.end(), seeds.begin(), seeds.end());
  for (std::size_t i = 1; i < lines.size(); ++i) candidates.push_back(StraightShotAlong(lines[i]));
  for (const AutoplayShot& c : candidates) {
    search.Try(c);
    if (search.BestClearsAll() || search.OutOfShots()) return finish();
  }
  if (!search.Best()) return finish();

  // Local search: the line shifted at the front row by shrinking steps, the stance moved with
  // the line kept, the speed changed.
  for (float step : {0.04f, 0.02f, 0.01f}) {
    bool improved = true;
    while (improved && !search.BestClearsAll() && !search.OutOfShots()) {
      improved = false;
      for (const AutoplayShot& m : SpareLineMoves(search.Best()->Shot, step, frontZ)) {
        if (search.Try(m)) {
          improved = true;
          break;
        }
        if (search.OutOfShots()) break;
      }
    }
    if (search.BestClearsAll() || search.OutOfShots()) break;
  }
  return finish();
}

AIFoundRelease SearchStrikeRelease(int oilPatternIndex, const AISearchSettings& settings,
                                   const AIParallelFor& parallelFor) {
  std::atomic<int> shots{0};
  // The aim search starts from the pocket shot's aim (the pocket shot remembers its answers and
  // is asked here, before any thread starts).
  PocketShotRequest request;
  request.OilPatternIndex = oilPatternIndex;
  request.HookRating = AIManager::DefaultBallHookRating;
  const AutoplayShot pocket = FindPocketShot(request).Shot;

  struct Candidate {
    StrikeParams Params;
    std::optional<Judged> Result;
  };
  // Fits the aim and judges every candidate, one candidate per worker.
  auto judgeAll = [&](std::vector<Candidate>& candidates, const std::vector<AIVariation>& variations) {
    parallelFor(static_cast<int>(candidates.size()), [&](int i) {
      Candidate& c = candidates[static_cast<std::size_t>(i)];
      StrikeParams& p = c.Params;
      p.StanceX = engine::Clamp(p.StanceX, values::BallBowlPositionLeftBound, values::BallBowlPositionRightBound);
      p.Spin = engine::Clamp(p.Spin, 0, MaxSpinDegrees);
      p.Speed = engine::Clamp(p.Speed, SlowestSearchSpeed, FastestSearchSpeed);
      AutoplayShot shot = p.Shot;
      shot.StanceX = p.StanceX;
      shot.SpinDegrees = p.Spin;
      shot.Speed = p.Speed;
      int pathShots = 0;
      std::optional<float> aim = FitAimToBoard(oilPatternIndex, shot, p.Board, pathShots);
      shots += pathShots;
      if (!aim) return;
      shot.AimDegrees = *aim;
      p.Shot = ClampedToSearchRanges(shot);
      Judged judged;
      judged.Shot = p.Shot;
      judged.Attribute = PredictSwingRelease(p.Shot);
      for (const AIVariation& v : variations) {
        AITrialOutcome o = RollAIRelease(judged.Attribute, v, oilPatternIndex, 0);
        ++shots;
        ++judged.Trials;
        judged.Cleared += o.Cleared ? 1 : 0;
        judged.Pins += static_cast<int>(o.Fallen.size());
      }
      judged.Complete = true;
      c.Result = judged;
    });
  };
  auto byScore = [](const Candidate& a, const Candidate& b) {
    long sa = a.Result ? a.Result->Score() : -1, sb = b.Result ? b.Result->Score() : -1;
    return sa > sb;
  };

  // A grid of lines into the pocket, from the middle of the approach and from a little right.
  std::vector<Candidate> grid;
  for (float stance : {0.0f, 0.2f}) {
    for (float spin : {10.0f, 16.0f, 22.0f, 28.0f, 34.0f, 40.0f, MaxSpinDegrees}) {
      for (float board : {16.5f, 17.0f, 17.5f, 18.0f, 18.5f}) {
        for (float speed : {7.5f, 8.5f, 9.5f}) grid.push_back({StrikeParams{stance, spin, speed, board, pocket}, std::nullopt});
      }
    }
  }
  judgeAll(grid, JudgingVariations(AIDifficulty::WorldClass, settings.StrikeTrials));
  std::stable_sort(grid.begin(), grid.end(), byScore);

  // The best few again over three times the trials; the search goes on with those.
  const std::vector<AIVariation> fine = JudgingVariations(AIDifficulty::WorldClass, 3 * settings.StrikeTrials);
  const int n = static_cast<int>(fine.size());
  std::vector<Candidate> finalists;
  for (const Candidate& c : grid) {
    if (c.Result && finalists.size() < 8) finalists.push_back({c.Params, std::nullopt});
  }
  if (finalists.empty()) {
    // No hook reaches the pocket: a straight ball at it.
    finalists.push_back({StrikeParams{0, 0, 8.5f, 17.5f, AutoplayShot{0, 0, 0, 8.5f}}, std::nullopt});
  }
  judgeAll(finalists, fine);
  std::stable_sort(finalists.begin(), finalists.end(), byScore);
  if (!finalists.front().Result) return NothingFound(0);
  Candidate best = finalists.front();

  // Local search: every move of the current step judged at once, the best improvement taken.
  struct Steps {
    float Board, Spin, Speed, Stance;
  };
  TriedShots tried;
  tried.Insert(best.Params.Shot);
  for (Steps s : {Steps{0.5f, 4, 0.5f, 0.1f}, Steps{0.25f, 2, 0.25f, 0.05f}, Steps{0.125f, 1, 0.125f, 0.025f}}) {
    bool improved = true;
    while (improved && shots < settings.MaxStrikeShots && best.Result->Cleared < n) {
      improved = false;
      std::vector<Candidate> moves;
      for (float sign : {1.0f, -1.0f}) {
        StrikeParams base = best.Params;
        StrikeParams m = base;
        m.Board += sign * s.Board;
        moves.push_back({m, std::nullopt});
        m = base;
        m.Spin += sign * s.Spin;
        moves.push_back({m, std::nullopt});
        m = base;
        m.Speed += sign * s.Speed;
        moves.push_back({m, std::nullopt});
        m = base;
        m.StanceX += sign * s.Stance;
        moves.push_back({m, std::nullopt});
      }
      judgeAll(moves, fine);
      std::stable_sort(moves.begin(), moves.end(), byScore);
      for (const Candidate& m : moves) {
        if (!m.Result || m.Result->Score() <= best.Result->Score()) break;
        if (!tried.Insert(m.Params.Shot)) continue;
        best = m;
        improved = true;
        break;
      }
    }
  }
  return ToFound(0, *best.Result, shots);
}
