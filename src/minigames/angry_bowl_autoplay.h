// The built-in bowler of a headless --autoplay AngryBowl game: it swipes every ball through the
// real touch path. On a stage it bowls the solver's solution ball by ball, each release varied as
// the Professional computer's are; once the solution is used up (the remains fell otherwise) it
// searches the best ball against what stands, on a copy of the stage. It takes the extra-balls offer and
// presses skip as soon as it is offered.
#pragma once
#include <cstdint>

#include "control/autoplay_bowler.h"
#include "engine/game_object.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/random.h"
#include "minigames/stage_solver.h"

namespace AngryBowl {

class SceneManager;

class AutoplayPlayer : public engine::GameObject {
public:
  // built: the stages as their files have them (sizes and kinds of the pieces).
  AutoplayPlayer(SceneManager& controller, std::uint32_t seed, SolutionsFile solutions, std::vector<StageData> built);

  // At the start of every frame (the scene calls it): feeds the touches due and acts.
  void OnFrameStart(float deltaTime);
  // The shot for the next ball of the current stage, before variation.
  AutoplayShot PlannedShot() const;

private:
  bool IsWaitingForBall() const;

  SceneManager* controller;
  AutoplayBowler bowler;
  engine::ScriptedTouchSource touches;
  engine::Random variation;
  SolutionsFile solutions;
  std::vector<StageData> built;
  double clock = 0;
  double strokesEnd = -1;
  int attempts = 0;
};

}  // namespace AngryBowl
