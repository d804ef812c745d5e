#include "minigames/stage_solver.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "ai/ai_variation.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "minigames/stage_rig.h"

namespace AngryBowl {
namespace {

using engine::Vec3;

constexpr float MaxAimDegrees = 7;
constexpr std::size_t MaxTargets = 14;
// Aimed this far to each side of a target too: a pin is hit full or on its side.
constexpr float TargetOffset = 0.07f;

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

}  // namespace

std::vector<AutoplayShot> CandidateShots(const StageRig& rig) {
  const BowlCameraSettings controls = AngryBowlBowlCameraSettings();
  std::vector<AutoplayShot> shots;
  const float stances[] = {0.0f, -0.5f, 0.5f, -0.85f, 0.85f};
  const float speeds[] = {9.0f, 13.5f, 6.5f};
  for (const Vec3& target : Targets(rig)) {
    for (float offset : {0.0f, -TargetOffset, TargetOffset}) {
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
  for (int ball = 0; ball < options.MaxBalls; ++ball) {
    rig.Restore(now);
    const std::vector<AutoplayShot> candidates = CandidateShots(rig);
    // The ball that leaves the fewest pins standing; the first that clears ends the search.
    std::size_t bestStanding = standing + 1;
    AutoplayShot best{};
    StageSnapshot bestAfter = now;
    for (const AutoplayShot& shot : candidates) {
      rig.Restore(now);
      const bool cleared = rig.PlayBall(shot);
      ++solution.TrialCount;
      if (onTrial) onTrial();
      const std::size_t left = cleared ? 0 : rig.StandingPins().size();
      if (left < bestStanding) {
        bestStanding = left;
        best = shot;
        bestAfter = rig.Snapshot();
      }
      if (cleared) break;
    }
    if (bestStanding >= standing) break;  // no release topples anything more
    solution.Balls.push_back(best);
    now = bestAfter;
    standing = bestStanding;
    if (standing == 0) {
      solution.IsCleared = true;
      break;
    }
  }
  if (solution.IsCleared) {
    solution.ClearShare = ClearShareUnderVariation(data, solution.Balls, options.VariationTrials, options.Seed);
  }
  const float balls = solution.IsCleared ? static_cast<float>(solution.Balls.size()) : static_cast<float>(options.MaxBalls + 1);
  solution.Difficulty = balls + (1 - solution.ClearShare);
  return solution;
}

float ClearShareUnderVariation(const StageData& data, const std::vector<AutoplayShot>& balls, int trials,
                               std::uint32_t seed) {
  if (trials <= 0) return 0;
  engine::Random random(seed);
  int clears = 0;
  for (int t = 0; t < trials; ++t) {
    StageRig rig(data);
    bool cleared = rig.StandingPins().empty();
    for (const AutoplayShot& shot : balls) {
      if (cleared) break;
      const BowlAttribute varied =
          ApplyAIVariation(StageRig::ReleaseFor(shot), DrawAIVariation(AIDifficulty::Professional, random));
      cleared = rig.PlayBall(varied);
    }
    if (cleared) ++clears;
  }
  return static_cast<float>(clears) / static_cast<float>(trials);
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
        balls.push_back({number(b, "stance", 0, -1, 1), number(b, "aim", 0, -7, 7), number(b, "spin", 0, -45, 45),
                         number(b, "speed", 9, 5, 14)});
      }
    }
    file.Stages.push_back(std::move(balls));
  }
  return file;
}

}  // namespace AngryBowl
