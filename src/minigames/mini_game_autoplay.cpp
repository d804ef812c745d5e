#include "minigames/mini_game_autoplay.h"

#include "ai/ai_variation.h"
#include "engine/log.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/mini_game_scene_manager.h"
#include "rules/bowl_limits.h"

namespace {
constexpr double ThinkSeconds = 0.3;
constexpr double ReleaseGraceSeconds = 0.5;
constexpr int MaxSwipeAttempts = 3;
}  // namespace

MiniGameAutoplayPlayer::MiniGameAutoplayPlayer(std::string name, MiniGameSceneManager& controller_,
                                               std::uint32_t seed, AngryBowl::SolutionsFile solutions_)
    : engine::GameObject(std::move(name)),
      controller(&controller_),
      bowler(seed, AutoplayVariation::None()),
      variation(seed ^ 0x5bd1e995u),
      solutions(std::move(solutions_)) {}

bool MiniGameAutoplayPlayer::IsWaitingForBall() const {
  const MiniGameSceneManager& c = *controller;
  return c.CurrentPhase() == MiniGameSceneManager::Phase::ReadyToBowl && !c.IsPaused() && c.BowlCamera != nullptr &&
         c.BowlCamera->IsActiveInHierarchy() && !c.BowlCamera->IsBowled();
}

const AutoplayShot* MiniGameAutoplayPlayer::SolutionBall(int ball) const {
  const int stage = controller->CurrentStageIndex();
  if (stage < 0 || stage >= static_cast<int>(solutions.Stages.size())) return nullptr;
  const auto& balls = solutions.Stages[static_cast<std::size_t>(stage)];
  if (ball < 0 || ball >= static_cast<int>(balls.size())) return nullptr;
  return &balls[static_cast<std::size_t>(ball)];
}

AutoplayShot MiniGameAutoplayPlayer::PlannedShot() const {
  const MiniGameSceneManager& c = *controller;
  const int ball = c.BallsPerStage().empty() ? 0 : c.BallsPerStage().back();
  if (const AutoplayShot* planned = SolutionBall(ball)) return *planned;
  return {c.BowlCamera->BallBowlPosition.x, 0, 0, 9};
}

void MiniGameAutoplayPlayer::OnFrameStart(float deltaTime) {
  clock += deltaTime;
  touches.Update(clock);
  MiniGameSceneManager& c = *controller;
  if (c.ExtraBallsMenu != nullptr && c.ExtraBallsMenu->IsActiveSelf()) {
    c.OnExtraBallsMenuAcceptButtonClicked();
    return;
  }
  const MiniGameSceneManager::Phase phase = c.CurrentPhase();
  if (phase == MiniGameSceneManager::Phase::Bowled || phase == MiniGameSceneManager::Phase::Judging) {
    attempts = 0;
    WhileBallRolls();
    return;
  }
  if (!IsWaitingForBall()) return;
  if (strokesEnd >= 0 && clock < strokesEnd + ReleaseGraceSeconds) return;
  if (attempts >= MaxSwipeAttempts) {
    engine::LogError("The " + Name() + " bowler's swipes did not release the ball; it tries again.");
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
