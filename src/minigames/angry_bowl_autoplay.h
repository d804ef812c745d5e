// The built-in bowler of a headless --autoplay AngryBowl game: on a stage it bowls the solver's
// solution ball by ball, each release varied as the Professional computer's are; once the
// solution is used up (the remains fell otherwise) it searches the best ball against what stands,
// on a copy of the stage. It takes the extra-balls offer and presses skip as soon as it is offered.
#pragma once
#include <cstdint>

#include "minigames/mini_game_autoplay.h"
#include "minigames/stage_solver.h"

namespace AngryBowl {

class SceneManager;

class AutoplayPlayer : public MiniGameAutoplayPlayer {
public:
  // built: the stages as their files have them (sizes and kinds of the pieces).
  AutoplayPlayer(SceneManager& controller, std::uint32_t seed, SolutionsFile solutions, std::vector<StageData> built);

  AutoplayShot PlannedShot() const override;

protected:
  void WhileBallRolls() override;

private:
  SceneManager* controller;
  std::vector<StageData> built;
};

}  // namespace AngryBowl
