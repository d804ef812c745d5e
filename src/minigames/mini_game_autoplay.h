// The built-in bowler of a headless --autoplay stage mini-game: it swipes every ball through the
// real touch path, bowling the solver's planned ball for the stage with each release varied as
// the Professional computer's are, and takes the extra-balls offer. Each game says which ball it
// plans and what it does while a ball rolls.
#pragma once
#include <cstdint>
#include <string>

#include "control/autoplay_bowler.h"
#include "engine/game_object.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/random.h"
#include "minigames/stage_solver.h"

class MiniGameSceneManager;

class MiniGameAutoplayPlayer : public engine::GameObject {
public:
  MiniGameAutoplayPlayer(std::string name, MiniGameSceneManager& controller, std::uint32_t seed,
                         AngryBowl::SolutionsFile solutions);

  // At the start of every frame (the scene calls it): feeds the touches due and acts.
  void OnFrameStart(float deltaTime);
  // The shot for the next ball of the current stage, before variation.
  virtual AutoplayShot PlannedShot() const;

protected:
  // While a released ball is followed (AngryBowl presses skip).
  virtual void WhileBallRolls() {}
  // The solution's ball number ball of the current stage, if it has one.
  const AutoplayShot* SolutionBall(int ball) const;
  MiniGameSceneManager& Controller() const { return *controller; }

private:
  bool IsWaitingForBall() const;

  MiniGameSceneManager* controller;
  AutoplayBowler bowler;
  engine::ScriptedTouchSource touches;
  engine::Random variation;
  AngryBowl::SolutionsFile solutions;
  double clock = 0;
  double strokesEnd = -1;
  int attempts = 0;
};
