#include "minigames/angry_bowl_autoplay.h"


#include "ai/ai_variation.h"
#include "engine/log.h"
#include "minigames/angry_bowl_scene_manager.h"
#include "minigames/mini_game_bowl_camera.h"
#include "rules/bowl_limits.h"

namespace AngryBowl {
namespace {
constexpr double ThinkSeconds = 0.3;
constexpr double ReleaseGraceSeconds = 0.5;
constexpr int MaxSwipeAttempts = 3;
}  // namespace

AutoplayPlayer::AutoplayPlayer(SceneManager& controller_, std::uint32_t seed, SolutionsFile solutions_,
                               std::vector<StageData> built_)
    : engine::GameObject("AngryBowlAutoplay"),
      controller(&controller_),
      bowler(seed, AutoplayVariation::None()),
      variation(seed ^ 0x5bd1e995u),
      solutions(std::move(solutions_)),
      built(std::move(built_)) {}

bool AutoplayPlayer::IsWaitingForBall() const {
  const SceneManager& c = *controller;
  return c.State() == SceneManagerState::ReadyToBowl && !c.IsPaused() && c.BowlCamera != nullptr &&
         c.BowlCamera->IsActiveInHierarchy() && !c.BowlCamera->IsBowled();
}

AutoplayShot AutoplayPlayer::PlannedShot() const {
  const SceneManager& c = *controller;
  const int stage = c.CurrentStageIndex();
  const int ball = c.BallsPerStage().empty() ? 0 : c.BallsPerStage().back();
  if (stage >= 0 && stage < static_cast<int>(solutions.Stages.size())) {
    const auto& balls = solutions.Stages[static_cast<std::size_t>(stage)];
    if (ball < static_cast<int>(balls.size())) return balls[static_cast<std::size_t>(ball)];
  }
  // The solution is used up: search the best ball against what stands now.
  if (stage >= 0 && stage < static_cast<int>(c.Stages.size()) && stage < static_cast<int>(built.size())) {
    return BestNextShot(
        CurrentStageData(*c.Stages[static_cast<std::size_t>(stage)], built[static_cast<std::size_t>(stage)]), true);
  }
  return {c.BowlCamera->BallBowlPosition.x, 0, 0, 9};
}

void AutoplayPlayer::OnFrameStart(float deltaTime) {
  clock += deltaTime;
  touches.Update(clock);
  SceneManager& c = *controller;
  if (c.ExtraBallsMenu != nullptr && c.ExtraBallsMenu->IsActiveSelf()) {
    c.OnExtraBallsMenuAcceptButtonClicked();
    return;
  }
  if (c.State() == SceneManagerState::Bowled) {
    attempts = 0;
    if (c.SkipToNextBallButton != nullptr && c.SkipToNextBallButton->IsActiveSelf()) c.OnSkipToNextBallButtonClicked();
    if (c.GiveUpButton != nullptr && c.GiveUpButton->IsActiveSelf()) c.OnGiveUpButtonClicked();
    return;
  }
  if (!IsWaitingForBall()) return;
  if (strokesEnd >= 0 && clock < strokesEnd + ReleaseGraceSeconds) return;
  if (attempts >= MaxSwipeAttempts) {
    engine::LogError("The AngryBowl autoplay bowler's swipes did not release the ball; it tries again.");
    attempts = 0;
  }
  // The Professional computer's spread: the line turned by up to 0.45 degrees, speed and spin
  // within 5 %.
  AutoplayShot shot = PlannedShot();
  const AIVariation v = DrawAIVariation(AIDifficulty::Professional, variation);
  shot.AimDegrees = engine::Clamp(shot.AimDegrees + v.AngleDegrees, -MaxAimDegrees, MaxAimDegrees);
  shot.Speed *= v.VelocityScale;
  shot.SpinDegrees *= v.TorqueScale;
  touches.Clear();
  strokesEnd = bowler.ScriptShot(shot, *c.BowlCamera, touches, clock + ThinkSeconds);
  ++attempts;
}

}  // namespace AngryBowl
