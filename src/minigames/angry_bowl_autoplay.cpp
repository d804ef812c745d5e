#include "minigames/angry_bowl_autoplay.h"

#include "minigames/angry_bowl_scene_manager.h"
#include "minigames/mini_game_bowl_camera.h"

namespace AngryBowl {

AutoplayPlayer::AutoplayPlayer(SceneManager& controller_, std::uint32_t seed, SolutionsFile solutions,
                               std::vector<StageData> built_)
    : MiniGameAutoplayPlayer("AngryBowlAutoplay", controller_, seed, std::move(solutions)),
      controller(&controller_),
      built(std::move(built_)) {}

AutoplayShot AutoplayPlayer::PlannedShot() const {
  const SceneManager& c = *controller;
  const int stage = c.CurrentStageIndex();
  const int ball = c.BallsPerStage().empty() ? 0 : c.BallsPerStage().back();
  if (const AutoplayShot* planned = SolutionBall(ball)) return *planned;
  // The solution is used up: search the best ball against what stands now.
  if (stage >= 0 && stage < static_cast<int>(c.Stages.size()) && stage < static_cast<int>(built.size())) {
    return BestNextShot(
        CurrentStageData(*c.Stages[static_cast<std::size_t>(stage)], built[static_cast<std::size_t>(stage)]), true);
  }
  return MiniGameAutoplayPlayer::PlannedShot();
}

void AutoplayPlayer::WhileBallRolls() {
  SceneManager& c = *controller;
  if (c.SkipToNextBallButton != nullptr && c.SkipToNextBallButton->IsActiveSelf()) c.OnSkipToNextBallButtonClicked();
  if (c.GiveUpButton != nullptr && c.GiveUpButton->IsActiveSelf()) c.OnGiveUpButtonClicked();
}

}  // namespace AngryBowl
