// Finds for a leave the release that converts it best and measures how often it converts under
// the computer's three strengths of variation. Releases are made by the bowl controls' rule
// (stance, aim, spin, speed); for each of five stances, five spins and three speeds the aim is fitted so the ball
// crosses the front of the leave on a chosen line, lines spaced 2 cm across the leave. Every
// line that converts a clean ball is then tried under Professional variation, and the best is
// measured over the full number of trials for WorldClass, Professional and Amateur.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/autoplay_bowler.h"
#include "minigames/splits_stage.h"
#include "rules/game_types.h"

namespace SplitsChallenge {

struct LeaveSolverOptions {
  int Trials = 200;             // varied balls per strength for the final figures
  int ScreeningTrials = 40;     // varied balls per converting line when choosing the best
  int MaxScreenedLines = 24;
  int OilPatternIndex = 0;
  std::uint32_t Seed = 1;
};

struct LeaveSolution {
  std::string Name;
  bool IsMakeable = false;  // some clean ball converts it
  AutoplayShot Shot;
  int ConvertingLines = 0;  // clean candidate balls that convert
  int CandidateCount = 0;
  float WorldClass = 0, Professional = 0, Amateur = 0;  // conversion shares
  int TrialCount = 0;       // balls simulated in all
};

// Share of trials balls of shot, varied as the computer of that strength varies its releases,
// that convert the leave.
float ConversionShare(const LeaveData& leave, const AutoplayShot& shot, AIDifficulty difficulty, int trials,
                      std::uint32_t seed, int oilPatternIndex = 0, const std::function<void()>& onTrial = {});

// onTrial is called after every simulated ball (progress); may be empty.
LeaveSolution SolveLeave(const LeaveData& leave, const LeaveSolverOptions& options,
                         const std::function<void()>& onTrial = {});

// The solutions file ("stages/splits/solutions.json", read by AngryBowl::LoadSolutions): per
// stage its one ball and the measured shares.
std::string LeaveSolutionsToJson(const std::vector<LeaveSolution>& solutions);

}  // namespace SplitsChallenge
