#include "aitables/robust_refinement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "ai/ai_rack_key.h"
#include "ai/ai_shot_trial.h"
#include "control/bowl_camera_scene_values.h"
#include "control/pocket_shot.h"
#include "ai/ai_manager.h"
#include "ai/spare_lines.h"
#include "lane/lane_shot.h"
#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"

namespace {

namespace values = BowlCameraSceneValues;
constexpr float StanceZ = values::BallBowlPosition.z;
// m/s: a spare ball thrown hard and straight deflects less off the front pin and does not hook,
// so a hand that gets the speed a little wrong still makes the line.
constexpr float FastSpareBallSpeed = 11.5f;

// One release judged over both strengths' trials.
struct RobustJudged {
  AutoplayShot Shot;
  BowlAttribute Attribute;
  int WorldClassCleared = 0;
  int WorldClassPins = 0;
  int ProfessionalCleared = 0;
  int ProfessionalPins = 0;
  bool Complete = false;
};

class Scorer {
public:
  Scorer(const RobustJudging& judging, int standing)
      : judging(judging), standing(std::max(standing, 1)),
        worldClass(JudgingVariations(AIDifficulty::WorldClass, judging.WorldClassTrials)),
        professional(JudgingVariations(AIDifficulty::Professional, judging.ProfessionalTrials)) {}

  const std::vector<AIVariation>& WorldClass() const { return worldClass; }
  const std::vector<AIVariation>& Professional() const { return professional; }
  int Trials() const { return static_cast<int>(worldClass.size() + professional.size()); }

  // Clear rates first (a Professional clear weighted), pins felled only to break ties; a release
  // over the WorldClass floor beats every one under it.
  double Value(int wcCleared, int wcPins, int proCleared, int proPins) const {
    double wcTrials = std::max<double>(1, static_cast<double>(worldClass.size()));
    double proTrials = std::max<double>(1, static_cast<double>(professional.size()));
    double pins = (wcPins / wcTrials + proPins / proTrials) / standing;
    double overFloor = judging.WorldClassFloor > 0 && wcCleared / wcTrials >= judging.WorldClassFloor ? 10 : 0;
    return overFloor + wcCleared / wcTrials + judging.ProfessionalWeight * proCleared / proTrials + 1e-3 * pins;
  }
  double Value(const RobustJudged& j) const {
    return Value(j.WorldClassCleared, j.WorldClassPins, j.ProfessionalCleared, j.ProfessionalPins);
  }
  bool ClearsAll(const RobustJudged& j) const {
    return j.WorldClassCleared == static_cast<int>(worldClass.size()) &&
           j.ProfessionalCleared == static_cast<int>(professional.size());
  }

private:
  RobustJudging judging;
  int standing;
  std::vector<AIVariation> worldClass;
  std::vector<AIVariation> professional;
};

AIFoundRelease ToFound(const AIFoundRelease& searched, const RobustJudged& best, int shots) {
  AIFoundRelease found = searched;
  found.Shot = best.Shot;
  found.Attribute = best.Attribute;
  found.Trials = 0;
  found.Cleared = best.WorldClassCleared;
  found.PinsFelled = best.WorldClassPins;
  found.ShotsSimulated = searched.ShotsSimulated + shots;
  return found;
}


}  // namespace

AIFoundRelease RefineStrikeRelease(int oilPatternIndex, const AIFoundRelease& searched, const RobustJudging& judging,
                                   const WorkerPool& pool) {
  if (searched.Trials <= 0) return searched;  // nothing found to refine
  Scorer scorer(judging, 10);
  const int wcTrials = static_cast<int>(scorer.WorldClass().size());
  const int trials = scorer.Trials();
  int shots = 0;

  // Judges every candidate over every trial, one ball per job, so all workers stay busy.
  auto judgeAll = [&](std::vector<RobustJudged>& candidates) {
    std::vector<std::atomic<int>> cleared(candidates.size() * 2), pins(candidates.size() * 2);
    for (RobustJudged& c : candidates) c.Attribute = PredictSwingRelease(c.Shot);
    pool.ParallelFor(static_cast<int>(candidates.size()) * trials, [&](int job) {
      std::size_t c = static_cast<std::size_t>(job / trials);
      int t = job % trials;
      bool pro = t >= wcTrials;
      const AIVariation& v = pro ? scorer.Professional()[static_cast<std::size_t>(t - wcTrials)]
                                 : scorer.WorldClass()[static_cast<std::size_t>(t)];
      AITrialOutcome o = RollAIRelease(candidates[c].Attribute, v, oilPatternIndex, 0);
      cleared[2 * c + (pro ? 1 : 0)] += o.Cleared ? 1 : 0;
      pins[2 * c + (pro ? 1 : 0)] += static_cast<int>(o.Fallen.size());
    });
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      candidates[c].WorldClassCleared = cleared[2 * c];
      candidates[c].WorldClassPins = pins[2 * c];
      candidates[c].ProfessionalCleared = cleared[2 * c + 1];
      candidates[c].ProfessionalPins = pins[2 * c + 1];
      candidates[c].Complete = true;
    }
    shots += static_cast<int>(candidates.size()) * trials;
  };

  // A wide grid of lines into the pocket (every stance across the approach, slower and faster
  // balls, more and less spin), the aim fitted on the empty lane and each judged over a quarter
  // of the trials; the search's own release and the best of the grid then over all of them.
  RobustJudging coarseJudging = judging;
  coarseJudging.WorldClassTrials = std::max(1, judging.WorldClassTrials / 4);
  coarseJudging.ProfessionalTrials = std::max(1, judging.ProfessionalTrials / 4);
  coarseJudging.WorldClassFloor = 0;  // too few trials to tell
  Scorer coarse(coarseJudging, 10);
  std::vector<AutoplayShot> gridShots;
  for (float stance : {-0.35f, -0.25f, -0.15f, -0.05f, 0.05f, 0.15f, 0.25f, 0.35f}) {
    for (float spin : {15.0f, 25.0f, 35.0f, 45.0f}) {
      for (float speed : {6.5f, 7.5f, 8.5f, 9.5f}) {
        for (float board : {17.0f, 17.5f, 18.0f}) gridShots.push_back({stance, board, spin, speed});
      }
    }
  }
  std::vector<double> gridValues(gridShots.size(), -1);
  std::atomic<int> gridBalls{0};
  pool.ParallelFor(static_cast<int>(gridShots.size()), [&](int i) {
    AutoplayShot& shot = gridShots[static_cast<std::size_t>(i)];
    const float board = shot.AimDegrees;  // the grid keeps its board there until the aim is fitted
    shot.AimDegrees = searched.Shot.AimDegrees;
    int fitBalls = 0;
    std::optional<float> aim = FitAimToBoard(oilPatternIndex, shot, board, fitBalls);
    gridBalls += fitBalls;
    if (!aim) return;
    shot.AimDegrees = *aim;
    shot = ClampedToSearchRanges(shot);
    BowlAttribute a = PredictSwingRelease(shot);
    int cleared[2] = {0, 0}, pins[2] = {0, 0};
    for (int pro = 0; pro < 2; ++pro) {
      for (const AIVariation& v : pro != 0 ? coarse.Professional() : coarse.WorldClass()) {
        AITrialOutcome o = RollAIRelease(a, v, oilPatternIndex, 0);
        cleared[pro] += o.Cleared ? 1 : 0;
        pins[pro] += static_cast<int>(o.Fallen.size());
      }
    }
    gridBalls += coarse.Trials();
    gridValues[static_cast<std::size_t>(i)] = coarse.Value(cleared[0], pins[0], cleared[1], pins[1]);
  });
  shots += gridBalls;
  std::vector<std::size_t> order(gridShots.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return gridValues[a] > gridValues[b]; });

  TriedShots tried(1e-4f);
  std::vector<RobustJudged> start(1);
  start[0].Shot = ClampedToSearchRanges(searched.Shot);
  tried.Insert(start[0].Shot);
  for (std::size_t i = 0; i < order.size() && start.size() < 7 && gridValues[order[i]] >= 0; ++i) {
    if (!tried.Insert(gridShots[order[i]])) continue;
    start.emplace_back();
    start.back().Shot = gridShots[order[i]];
  }
  judgeAll(start);
  RobustJudged best = start[0];
  for (const RobustJudged& c : start) {
    if (scorer.Value(c) > scorer.Value(best)) best = c;
  }

  // Coordinate moves with shrinking steps; the best improving move of a round is taken. A
  // stance move keeps the aim (the line moves across) or keeps the board at the arrows.
  struct Steps {
    float Aim, Stance, Spin, Speed;
  };
  const float arrowsDepth = 15 * lane_geometry::Foot - StanceZ;
  for (Steps s : {Steps{0.2f, 0.04f, 4, 0.5f}, Steps{0.1f, 0.02f, 2, 0.25f}, Steps{0.05f, 0.01f, 1, 0.125f},
                  Steps{0.025f, 0.005f, 0.5f, 0.0625f}}) {
    bool improved = true;
    while (improved && shots < judging.MaxShots && !scorer.ClearsAll(best)) {
      improved = false;
      std::vector<RobustJudged> moves;
      auto add = [&](AutoplayShot shot) {
        shot = ClampedToSearchRanges(shot);
        if (!tried.Insert(shot)) return;
        moves.emplace_back();
        moves.back().Shot = shot;
      };
      for (float sign : {1.0f, -1.0f}) {
        AutoplayShot m = best.Shot;
        m.AimDegrees += sign * s.Aim;
        add(m);
        m = best.Shot;
        m.SpinDegrees += sign * s.Spin;
        add(m);
        m = best.Shot;
        m.Speed += sign * s.Speed;
        add(m);
        m = best.Shot;
        m.StanceX += sign * s.Stance;
        add(m);
        add(Pivoted(best.Shot, best.Shot.StanceX + sign * s.Stance, StanceZ + arrowsDepth));
      }
      if (moves.empty()) break;
      judgeAll(moves);
      for (const RobustJudged& m : moves) {
        if (scorer.Value(m) > scorer.Value(best)) {
          best = m;
          improved = true;
        }
      }
    }
  }
  AIFoundRelease found = ToFound(searched, best, shots);
  found.Trials = wcTrials;
  return found;
}

AIFoundRelease RefineSpareRelease(int oilPatternIndex, const AIFoundRelease& searched, const RobustJudging& judging) {
  if (searched.Trials <= 0 || searched.Key <= 0) return searched;
  const int key = searched.Key;
  std::vector<int> standingPins = StandingPinsOfKey(key);
  if (standingPins.empty()) return searched;
  std::vector<engine::Vec3> spots = ComputePinPositions(10, {0, 0, lane_geometry::HeadPinZ});
  float frontZ = lane_geometry::HeadPinZ;
  for (int pin : standingPins) frontZ = std::min(frontZ, spots[static_cast<std::size_t>(pin)].z);
  const int standing = static_cast<int>(standingPins.size());

  Scorer scorer(judging, standing);
  const int wcTrials = static_cast<int>(scorer.WorldClass().size());
  const int proTrials = static_cast<int>(scorer.Professional().size());
  int shots = 0;
  bool haveBest = false;
  RobustJudged best;
  TriedShots tried(1e-4f);

  // Judges the shot, WorldClass trials first, and stops as soon as it cannot beat the best.
  auto tryShot = [&](AutoplayShot shot) {
    shot = ClampedToSearchRanges(shot);
    if (!tried.Insert(shot) || shots >= judging.MaxShots) return false;
    RobustJudged j;
    j.Shot = shot;
    j.Attribute = PredictSwingRelease(shot);
    int wcLeft = wcTrials, proLeft = proTrials;
    for (int t = 0; t < wcTrials + proTrials; ++t) {
      bool pro = t >= wcTrials;
      const AIVariation& v = pro ? scorer.Professional()[static_cast<std::size_t>(t - wcTrials)]
                                 : scorer.WorldClass()[static_cast<std::size_t>(t)];
      AITrialOutcome o = RollAIRelease(j.Attribute, v, oilPatternIndex, key);
      ++shots;
      (pro ? j.ProfessionalCleared : j.WorldClassCleared) += o.Cleared ? 1 : 0;
      (pro ? j.ProfessionalPins : j.WorldClassPins) += static_cast<int>(o.Fallen.size());
      (pro ? proLeft : wcLeft) -= 1;
      if (haveBest) {
        double atMost = scorer.Value(j.WorldClassCleared + wcLeft, j.WorldClassPins + wcLeft * standing,
                                     j.ProfessionalCleared + proLeft, j.ProfessionalPins + proLeft * standing);
        if (atMost <= scorer.Value(best)) return false;
      }
    }
    j.Complete = true;
    if (haveBest && scorer.Value(j) <= scorer.Value(best)) return false;
    best = j;
    haveBest = true;
    return true;
  };

  tryShot(searched.Shot);
  if (!haveBest) return searched;
  // Straight balls along the leave's best lines, fast ones first: a good bowler's spare ball.
  std::vector<engine::Vec3> standingSpots;
  for (int pin : standingPins) standingSpots.push_back(spots[static_cast<std::size_t>(pin)]);
  const std::vector<SpareLine> lines = RankedSpareLines(standingSpots, 3);
  for (float speed : {FastSpareBallSpeed, SpareBallSpeed}) {
    for (const SpareLine& line : lines) {
      if (scorer.ClearsAll(best) || shots >= judging.MaxShots) break;
      tryShot(StraightShotAlong(line, speed));
    }
  }
  // The line shifted at the front row by shrinking steps, pivoted to other stances, sped up
  // or down; the first improving move is taken.
  for (float step : {0.04f, 0.02f, 0.01f}) {
    bool improved = true;
    while (improved && !scorer.ClearsAll(best) && shots < judging.MaxShots) {
      improved = false;
      for (const AutoplayShot& m : SpareLineMoves(best.Shot, step, frontZ)) {
        if (tryShot(m)) {
          improved = true;
          break;
        }
        if (shots >= judging.MaxShots) break;
      }
    }
  }
  AIFoundRelease found = ToFound(searched, best, shots);
  found.Trials = wcTrials;
  return found;
}

std::set<int> LeavesMetOften(int oilPatternIndex, const BowlAttribute& strike, int probeTrials,
                             const WorkerPool& pool) {
  std::vector<AIVariation> probes;
  for (AIDifficulty d : {AIDifficulty::Amateur, AIDifficulty::Professional, AIDifficulty::WorldClass}) {
    std::vector<AIVariation> v = JudgingVariations(d, probeTrials);
    probes.insert(probes.end(), v.begin(), v.end());
  }
  std::vector<int> leaves(probes.size(), 0);
  pool.ParallelFor(static_cast<int>(probes.size()), [&](int i) {
    AITrialOutcome o = RollAIRelease(strike, probes[static_cast<std::size_t>(i)], oilPatternIndex, 0);
    int key = 0;
    for (int pin : o.Fallen) key |= 1 << pin;
    leaves[static_cast<std::size_t>(i)] = key;
  });
  std::set<int> met;
  for (int key : leaves) {
    if (key > 0 && key < TenPinKeyCount) met.insert(key);  // a gutter ball or a strike leaves no spare
  }
  return met;
}
