#include "minigames/splits_autoplay.h"

#include "minigames/splits_challenge_scene_manager.h"

namespace SplitsChallenge {

AutoplayPlayer::AutoplayPlayer(SceneManager& controller, std::uint32_t seed, AngryBowl::SolutionsFile solutions)
    : MiniGameAutoplayPlayer("SplitsChallengeAutoplay", controller, seed, std::move(solutions)) {}

AutoplayShot AutoplayPlayer::PlannedShot() const {
  if (const AutoplayShot* planned = SolutionBall(0)) return *planned;
  return MiniGameAutoplayPlayer::PlannedShot();
}

}  // namespace SplitsChallenge
