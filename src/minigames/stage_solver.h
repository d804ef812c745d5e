// Proves a stage clearable: searches releases made through the bowl controls' rule (stance, aim,
// spin, speed) on the real physics for the fewest balls that clear it, each ball played against
// what the earlier ones left standing, and measures how forgiving the solution is under the
// computer's Professional variation.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/autoplay_bowler.h"
#include "minigames/stage_file.h"

namespace AngryBowl {

struct SolverOptions {
  int MaxBalls = 10;           // the stage's budget
  int VariationTrials = 24;    // replays of the solution under Professional variation
  std::uint32_t Seed = 1;
};

struct StageSolution {
  bool IsCleared = false;
  std::vector<AutoplayShot> Balls;  // in order
  // Share of the varied replays that still clear with the same number of balls.
  float ClearShare = 0;
  // Share of varied plays that clear within the budget: the solution's balls, then the best
  // ball searched against what stands, all under Professional variation.
  float WithinBudgetShare = 0;
  // Balls needed plus the share of varied replays that fail: 1.0 is one ball that always clears.
  float Difficulty = 0;
  int TrialCount = 0;  // balls simulated in the search
};

// The releases tried against what stands now: straight and hooking balls at each standing pin
// and at the pieces in front of them, from three stances, slow and fast.
// A quick search tries fewer: no side offsets, no slow balls, three stances.
std::vector<AutoplayShot> CandidateShots(const class StageRig& rig, bool isQuick = false);

// onTrial is called after every simulated ball (progress); may be empty.
StageSolution SolveStage(const StageData& stage, const SolverOptions& options,
                         const std::function<void()>& onTrial = {});
// The stage as it stands now (every piece where it lies), as stage data to search on.
StageData CurrentStageData(const class Stage& stage, const StageData& built);
// The one release that leaves the fewest pins standing on the stage as it is (the first that
// clears wins); onTrial after every simulated ball.
AutoplayShot BestNextShot(const StageData& stage, bool isQuick = false, int* trialCount = nullptr);

struct VariationOutcome {
  float ClearShare = 0;         // cleared with no more balls than the solution's
  float WithinBudgetShare = 0;  // cleared within maxBalls, searched balls after the solution's
};
// Plays the solution trials times under Professional variation (quick searches after it).
VariationOutcome PlayUnderVariation(const StageData& stage, const std::vector<AutoplayShot>& balls, int trials,
                                    std::uint32_t seed, int maxBalls);

// The solutions file ("stages/angrybowl/solutions.json"): per stage the balls of its solution.
struct SolutionsFile {
  std::vector<std::vector<AutoplayShot>> Stages;
};
std::string SolutionsToJson(const std::vector<StageSolution>& solutions, const std::vector<std::string>& names);
SolutionsFile LoadSolutions(const std::string& resource = "stages/angrybowl/solutions.json");

}  // namespace AngryBowl
