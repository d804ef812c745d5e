#include "minigames/stage_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "ai/ai_variation.h"
#include "control/rotation_helpers.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "minigames/stage_rig.h"
#include "rules/bowl_limits.h"

namespace AngryBowl {
namespace {

using engine::Vec3;

constexpr std::size_t MaxTargets = 14;
// Aimed this far to each side of a target too: a pin is hit full or on its side.
constexpr float TargetOffset = 0.07f;
constexpr float SightedBallSpeed = 9;

// A pin, or a block in front of the standing pins, the ball may aim at.
std::vector<Vec3> Targets(const StageRig& constRig) {
  StageRig& rig = const_cast<StageRig&>(constRig);
  std::vector<Vec3> targets;
  for (int i : rig.StandingPins()) targets.push_back(rig.GetStage().Pins[static_cast<std::size_t>(i)]->Body().Position());
  const std::size_t pinTargets = targets.size();
  for (const BuildingBlock* block : rig.GetStage().BuildingBlocks) {
    if (block->IsStatic()) continue;
    targets.push_back(block->Body().Position());
  }
  // Nearly the same line twice is one target.
  std::vector<Vec3> kept;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    bool near = false;
    for (const Vec3& k : kept) near = near || std::fabs(k.x - targets[i].x) < 0.05f;
    if (!near) kept.push_back(targets[i]);
    if (kept.size() >= MaxTargets && i >= pinTargets) break;
  }
  return kept;
}

float AimAt(float stanceX, const Vec3& target) {
  const float stanceZ = AngryBowlBowlCameraSettings().BallBowlPosition.z;
  return engine::Rad2Deg(std::atan2(target.x - stanceX, target.z - stanceZ));
}

struct SearchedBall {
  AutoplayShot Shot{0, 0, 0, SightedBallSpeed};
  std::size_t Standing = 0;  // pins it leaves standing
  StageSnapshot After;
};

// Tries the candidates against the stage as the snapshot has it; the one that leaves the fewest
// pins standing, the first that clears ending the search.
SearchedBall SearchBall(StageRig& rig, const StageSnapshot& now, bool isQuick, const std::function<void()>& onTrial) {
  rig.Restore(now);
  SearchedBall best;
  best.Standing = rig.StandingPins().size() + 1;
  best.After = now;
  for (const AutoplayShot& shot : CandidateShots(rig, isQuick)) {
    rig.Restore(now);
    const bool cleared = rig.PlayBall(shot);
    if (onTrial) onTrial();
    const std::size_t left = cleared ? 0 : rig.StandingPins().size();
    if (left < best.Standing) {
      best = {shot, left, rig.Snapshot()};
    }
    if (cleared) break;
  }
  return best;
}

}  // namespace

std::vector<AutoplayShot> CandidateShots(const StageRig& rig, bool isQuick) {
  const BowlCameraSettings controls = AngryBowlBowlCameraSettings();
  std::vector<AutoplayShot> shots;
  const std::vector<float> stances = isQuick ? std::vector<float>{0.0f, -0.5f, 0.5f}
                                             : std::vector<float>{0.0f, -0.5f, 0.5f, -0.85f, 0.85f};
  const std::vector<float> speeds = isQuick ? std::vector<float>{9.0f, 13.5f} : std::vector<float>{9.0f, 13.5f, 6.5f};
  const std::vector<float> offsets = isQuick ? std::vector<float>{0.0f} : std::vector<float>{0.0f, -TargetOffset, TargetOffset};
  for (const Vec3& target : Targets(rig)) {
    for (float offset : offsets) {
      for (float stance : stances) {
        if (stance < controls.BallBowlPositionLeftBound || stance > controls.BallBowlPositionRightBound) continue;
        const float aim = AimAt(stance, target + Vec3{offset, 0, 0});
        if (std::fabs(aim) > MaxAimDegrees) continue;
        for (float speed : speeds) shots.push_back({stance, aim, 0, speed});
      }
    }
  }
  return shots;
}

StageSolution SolveStage(const StageData& data, const SolverOptions& options, const std::function<void()>& onTrial) {
  StageSolution solution;
  StageRig rig(data);
  StageSnapshot now = rig.Snapshot();
  std::size_t standing = rig.StandingPins().size();
  if (standing == 0) {
    solution.IsCleared = true;
    solution.ClearShare = 1;
    return solution;
  }
  const auto counted = [&] {
    ++solution.TrialCount;
    if (onTrial) onTrial();
  };
  for (int ball = 0; ball < options.MaxBalls; ++ball) {
    const SearchedBall best = SearchBall(rig, now, false, counted);
    if (best.Standing >= standing) break;  // no release topples anything more
    solution.Balls.push_back(best.Shot);
    now = best.After;
    standing = best.Standing;
    if (standing == 0) {
      solution.IsCleared = true;
      break;
    }
  }
  if (solution.IsCleared) {
    const VariationOutcome varied =
        PlayUnderVariation(data, solution.Balls, options.VariationTrials, options.Seed, options.MaxBalls);
    solution.ClearShare = varied.ClearShare;
    solution.WithinBudgetShare = varied.WithinBudgetShare;
  }
  const float balls = solution.IsCleared ? static_cast<float>(solution.Balls.size()) : static_cast<float>(options.MaxBalls + 1);
  solution.Difficulty = balls + (1 - solution.ClearShare);
  return solution;
}

StageData CurrentStageData(const Stage& stage, const StageData& built) {
  StageData now = built;
  auto signedEuler = [](const engine::Quat& q) {
    Vec3 e = EulerAnglesOf(q);
    for (float* a : {&e.x, &e.y, &e.z}) {
      if (*a > 180) *a -= 360;
    }
    return e;
  };
  for (std::size_t i = 0; i < now.Pins.size() && i < stage.Pins.size(); ++i) {
    now.Pins[i].Position = stage.Pins[i]->Body().Position();
    now.Pins[i].RotationDegrees = signedEuler(stage.Pins[i]->Body().Rotation());
  }
  for (std::size_t i = 0; i < now.Blocks.size() && i < stage.BuildingBlocks.size(); ++i) {
    now.Blocks[i].Position = stage.BuildingBlocks[i]->Body().Position();
    now.Blocks[i].RotationDegrees = signedEuler(stage.BuildingBlocks[i]->Body().Rotation());
  }
  return now;
}

AutoplayShot BestNextShot(const StageData& data, bool isQuick, int* trialCount) {
  StageRig rig(data);
  return SearchBall(rig, rig.Snapshot(), isQuick, [trialCount] {
           if (trialCount != nullptr) ++*trialCount;
         }).Shot;
}

VariationOutcome PlayUnderVariation(const StageData& data, const std::vector<AutoplayShot>& balls, int trials,
                                    std::uint32_t seed, int maxBalls) {
  VariationOutcome outcome;
  if (trials <= 0) return outcome;
  engine::Random random(seed);
  int clears = 0, withinBudget = 0;
  for (int t = 0; t < trials; ++t) {
    StageRig rig(data);
    bool cleared = rig.StandingPins().empty();
    int used = 0;
    while (!cleared && used < maxBalls) {
      AutoplayShot shot;
      if (used < static_cast<int>(balls.size())) {
        shot = balls[static_cast<std::size_t>(used)];
      } else {
        shot = BestNextShot(CurrentStageData(rig.GetStage(), data), true);
      }
      cleared = rig.PlayBall(ApplyAIVariation(StageRig::ReleaseFor(shot), DrawAIVariation(AIDifficulty::Professional, random)));
      ++used;
    }
    if (cleared && used <= static_cast<int>(balls.size())) ++clears;
    if (cleared) ++withinBudget;
  }
  outcome.ClearShare = static_cast<float>(clears) / static_cast<float>(trials);
  outcome.WithinBudgetShare = static_cast<float>(withinBudget) / static_cast<float>(trials);
  return outcome;
}

std::string SolutionsToJson(const std::vector<StageSolution>& solutions, const std::vector<std::string>& names) {
  nlohmann::ordered_json root;
  root["stages"] = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < solutions.size(); ++i) {
    nlohmann::ordered_json s;
    s["stage"] = i + 1;
    s["name"] = i < names.size() ? names[i] : "";
    s["cleared"] = solutions[i].IsCleared;
    s["balls_needed"] = solutions[i].Balls.size();
    s["clear_share"] = std::round(solutions[i].ClearShare * 1000) / 1000;
    s["within_budget_share"] = std::round(solutions[i].WithinBudgetShare * 1000) / 1000;
    s["difficulty"] = std::round(solutions[i].Difficulty * 1000) / 1000;
    s["balls"] = nlohmann::ordered_json::array();
    for (const AutoplayShot& b : solutions[i].Balls) {
      s["balls"].push_back({{"stance", std::round(b.StanceX * 10000) / 10000},
                            {"aim", std::round(b.AimDegrees * 10000) / 10000},
                            {"spin", b.SpinDegrees},
                            {"speed", b.Speed}});
    }
    root["stages"].push_back(s);
  }
  return root.dump(1);
}

SolutionsFile LoadSolutions(const std::string& resource) {
  SolutionsFile file;
  auto bytes = engine::Storage::LoadResource(resource);
  if (!bytes) return file;
  nlohmann::json root = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (root.is_discarded() || !root.is_object() || !root.contains("stages") || !root["stages"].is_array()) {
    engine::LogError("The stage solutions " + resource + " are broken; the bowler aims by sight.");
    return file;
  }
  auto number = [](const nlohmann::json& o, const char* key, float fallback, float lo, float hi) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number() || !std::isfinite(it->get<double>())) return fallback;
    return std::clamp(it->get<float>(), lo, hi);
  };
  for (const auto& s : root["stages"]) {
    std::vector<AutoplayShot> balls;
    if (s.is_object() && s.contains("balls") && s["balls"].is_array()) {
      for (const auto& b : s["balls"]) {
        if (!b.is_object() || balls.size() >= 100) continue;
        balls.push_back({number(b, "stance", 0, -1, 1), number(b, "aim", 0, -MaxAimDegrees, MaxAimDegrees),
                         number(b, "spin", 0, -MaxSpinDegrees, MaxSpinDegrees),
                         number(b, "speed", 9, MinReleaseSpeed, MaxReleaseSpeed)});
      }
    }
    file.Stages.push_back(std::move(balls));
  }
  return file;
}

}  // namespace AngryBowl
