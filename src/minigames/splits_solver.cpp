#include "minigames/splits_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "ai/ai_variation.h"
#include "engine/random.h"
#include "minigames/splits_rig.h"

namespace SplitsChallenge {
namespace {

constexpr float LineSpacing = 0.02f;
// Lines reach this far beyond the outermost pins: a ball can take a pin on its far side.
constexpr float LineMargin = 0.3f;
constexpr float FitAimMin = -5, FitAimMax = 5, FitAimStep = 0.5f;

struct Combo {
  float Stance, Spin, Speed;
};

// How the ball's crossing moves with the aim, for one stance, spin and speed.
struct AimFit {
  Combo Shot;
  std::vector<std::pair<float, float>> AimToX;  // ascending aim
};

std::optional<float> AimForLine(const AimFit& fit, float x) {
  for (std::size_t i = 1; i < fit.AimToX.size(); ++i) {
    const auto [a0, x0] = fit.AimToX[i - 1];
    const auto [a1, x1] = fit.AimToX[i];
    if ((x - x0) * (x - x1) <= 0 && x1 != x0) return a0 + (a1 - a0) * (x - x0) / (x1 - x0);
  }
  return std::nullopt;
}

}  // namespace

float ConversionShare(const LeaveData& leave, const AutoplayShot& shot, AIDifficulty difficulty, int trials,
                      std::uint32_t seed, int oilPatternIndex, const std::function<void()>& onTrial) {
  if (trials <= 0) return 0;
  LeaveRig rig(leave, oilPatternIndex);
  engine::Random random(seed);
  const BowlAttribute clean = LeaveRig::ReleaseFor(shot);
  int converted = 0;
  for (int t = 0; t < trials; ++t) {
    if (rig.PlayBall(ApplyAIVariation(clean, DrawAIVariation(difficulty, random)))) ++converted;
    if (onTrial) onTrial();
  }
  return static_cast<float>(converted) / static_cast<float>(trials);
}

LeaveSolution SolveLeave(const LeaveData& leave, const LeaveSolverOptions& options,
                         const std::function<void()>& onTrial) {
  LeaveSolution solution;
  solution.Name = leave.Name;
  const auto counted = [&] {
    ++solution.TrialCount;
    if (onTrial) onTrial();
  };
  LeaveRig rig(leave, options.OilPatternIndex);
  if (rig.GetStage().Pins.empty()) return solution;
  float frontZ = 1e9f, minX = 1e9f, maxX = -1e9f;
  for (const Pose& pose : rig.GetStage().PinsOriginalPoses()) {
    frontZ = std::min(frontZ, pose.Position.z);
    minX = std::min(minX, pose.Position.x);
    maxX = std::max(maxX, pose.Position.x);
  }
  // Straight balls and balls hooking either way, from the middle and both sides of the stance.
  const BowlCameraSettings controls = SplitsBowlCameraSettings();
  std::vector<AimFit> fits;
  for (float stance : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f}) {
    for (float spin : {0.0f, 10.0f, -10.0f, 20.0f, -20.0f}) {
      for (float speed : {7.5f, 9.0f, 10.5f}) {
        AimFit fit{{std::clamp(stance, controls.BallBowlPositionLeftBound, controls.BallBowlPositionRightBound), spin, speed}, {}};
        for (float aim = FitAimMin; aim <= FitAimMax + 1e-3f; aim += FitAimStep) {
          const std::optional<float> x = rig.BallLineX(LeaveRig::ReleaseFor({fit.Shot.Stance, aim, spin, speed}), frontZ);
          counted();
          if (x) fit.AimToX.emplace_back(aim, *x);
        }
        fits.push_back(std::move(fit));
      }
    }
  }
  // Every line of every fit, clean; a converting line keeps the length of its converting run so
  // the middle of a wide run is screened first.
  struct Candidate {
    AutoplayShot Shot;
    int RunLength = 0;
  };
  std::vector<Candidate> converting;
  for (const AimFit& fit : fits) {
    std::vector<Candidate> run;
    auto closeRun = [&] {
      for (std::size_t k = 0; k < run.size(); ++k) {
        // Closer to the run's middle ranks higher.
        const int fromEdge = static_cast<int>(std::min(k, run.size() - 1 - k));
        run[k].RunLength = fromEdge * 2 + 1;
        converting.push_back(run[k]);
      }
      run.clear();
    };
    for (float x = minX - LineMargin; x <= maxX + LineMargin + 1e-4f; x += LineSpacing) {
      const std::optional<float> aim = AimForLine(fit, x);
      if (!aim) {
        closeRun();
        continue;
      }
      const AutoplayShot shot{fit.Shot.Stance, *aim, fit.Shot.Spin, fit.Shot.Speed};
      ++solution.CandidateCount;
      const bool converted = rig.PlayBall(shot);
      counted();
      if (converted) run.push_back({shot, 0});
      else closeRun();
    }
    closeRun();
  }
  solution.ConvertingLines = static_cast<int>(converting.size());
  solution.IsMakeable = !converting.empty();
  if (!solution.IsMakeable) return solution;
  std::stable_sort(converting.begin(), converting.end(),
                   [](const Candidate& a, const Candidate& b) { return a.RunLength > b.RunLength; });
  if (static_cast<int>(converting.size()) > options.MaxScreenedLines) converting.resize(options.MaxScreenedLines);
  float best = -1;
  for (const Candidate& c : converting) {
    const float share =
        ConversionShare(leave, c.Shot, AIDifficulty::Professional, options.ScreeningTrials, options.Seed + 7,
                        options.OilPatternIndex, counted);
    if (share > best) {
      best = share;
      solution.Shot = c.Shot;
    }
  }
  solution.WorldClass = ConversionShare(leave, solution.Shot, AIDifficulty::WorldClass, options.Trials, options.Seed,
                                        options.OilPatternIndex, counted);
  solution.Professional = ConversionShare(leave, solution.Shot, AIDifficulty::Professional, options.Trials,
                                          options.Seed + 1, options.OilPatternIndex, counted);
  solution.Amateur = ConversionShare(leave, solution.Shot, AIDifficulty::Amateur, options.Trials, options.Seed + 2,
                                     options.OilPatternIndex, counted);
  return solution;
}

std::string LeaveSolutionsToJson(const std::vector<LeaveSolution>& solutions) {
  auto rounded = [](float v, float scale) { return std::round(v * scale) / scale; };
  nlohmann::ordered_json root;
  root["stages"] = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    const LeaveSolution& s = solutions[i];
    nlohmann::ordered_json o;
    o["stage"] = i + 1;
    o["name"] = s.Name;
    o["makeable"] = s.IsMakeable;
    o["converting_lines"] = s.ConvertingLines;
    o["candidates"] = s.CandidateCount;
    o["world_class"] = rounded(s.WorldClass, 1000);
    o["professional"] = rounded(s.Professional, 1000);
    o["amateur"] = rounded(s.Amateur, 1000);
    o["balls"] = nlohmann::ordered_json::array();
    if (s.IsMakeable) {
      o["balls"].push_back({{"stance", rounded(s.Shot.StanceX, 10000)},
                            {"aim", rounded(s.Shot.AimDegrees, 10000)},
                            {"spin", s.Shot.SpinDegrees},
                            {"speed", s.Shot.Speed}});
    }
    root["stages"].push_back(o);
  }
  return root.dump(1);
}

}  // namespace SplitsChallenge
