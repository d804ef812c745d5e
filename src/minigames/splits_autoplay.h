// The built-in bowler of a headless --autoplay SplitsChallenge game: every ball at a leave is the
// solver's release for that leave (the leave is rebuilt after a miss, so the same ball is the
// right one again), varied as the Professional computer's releases are.
#pragma once
#include <cstdint>

#include "minigames/mini_game_autoplay.h"

namespace SplitsChallenge {

class SceneManager;

class AutoplayPlayer : public MiniGameAutoplayPlayer {
public:
  AutoplayPlayer(SceneManager& controller, std::uint32_t seed, AngryBowl::SolutionsFile solutions);

  AutoplayShot PlannedShot() const override;
};

}  // namespace SplitsChallenge
