// The controller of the "AngryBowl" scene: stages of structures with pins on and around them,
// one budget of balls for the whole game. A released ball is watched for 10 s (skip after 5 s,
// or give up when no balls are left); whatever it knocked over stays for the next ball.
#pragma once
#include <vector>

#include "minigames/mini_game_scene_manager.h"
#include "minigames/stage.h"

namespace AngryBowl {

enum class SceneManagerState { ReadyToBowl = 0, Bowled = 1, GameEnded = 2 };

class SceneManager : public StagedMiniGameSceneManager<Stage, SceneManagerState, SceneManagerState::Bowled> {
public:
  // Seconds after a release until the skip (or give-up) button is offered, and until the next
  // ball is set up without a press.
  static constexpr float SkipOfferSeconds = 5;
  static constexpr float BallTimeLimitSeconds = 10;

  explicit SceneManager(engine::Scheduler& sequences);

  // ---- scene values ----
  engine::GameObject* SkipToNextBallButton = nullptr;
  engine::GameObject* GiveUpButton = nullptr;

  void OnSkipToNextBallButtonClicked() { isSkipToNextBall = true; }
  void OnGiveUpButtonClicked() { isGiveUp = true; }

  engine::Sequence BallBowledSequence() override;

protected:
  void ShowStagePieces(Stage& stage, bool shown) override;
  void ApplyAlleyLook() override;
  void RecordStagesCleared(int stagesCleared) override;
  void OnSetupForNextBall() override;
  void OnStageClearedShown() override;
  std::string SceneName() const override { return "AngryBowl"; }

private:
  bool isSkipToNextBall = false;
  bool isGiveUp = false;
};

}  // namespace AngryBowl
