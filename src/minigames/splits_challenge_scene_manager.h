// The controller of the "SplitsChallenge" scene: one split leave per stage on the ten-pin deck,
// one budget of balls for the whole game. A released ball is followed to the pit sensor (or for
// 10 s at most), then the leave is watched for 3.5 s: converted, the next stage comes up; missed,
// the same leave is set up again for the next ball. The sweep drops 0.5 s after the ball reaches
// it and is lifted by the next ball's set-up.
#pragma once
#include <string>
#include <vector>

#include "minigames/mini_game_scene_manager.h"
#include "minigames/splits_stage.h"

namespace engine {
class TextWidget;
}
class PinDiagram;
class Sweep;

namespace SplitsChallenge {

enum class SceneManagerState { ReadyToBowl = 0, Bowled = 1, BallSensored = 2, GameEnded = 3 };

class SceneManager : public StagedMiniGameSceneManager<Stage, SceneManagerState, SceneManagerState::BallSensored> {
public:
  explicit SceneManager(engine::Scheduler& sequences);

  // ---- scene values ----
  engine::TextWidget* OilPatternText = nullptr;
  engine::MeshRenderer* LaneRenderer = nullptr;
  ::Sweep* Sweep = nullptr;
  // The leave as it stands, and how the last ball went; optional.
  PinDiagram* LeaveDiagram = nullptr;
  engine::TextWidget* BallResultText = nullptr;
  float BallResultSeconds = 3;

  // What the result line says of a ball that left these pins (none left: converted).
  static std::string BallResult(const std::vector<int>& standingPinNumbers);

  // The pit sensor, and the safety net of a ball that never gets there.
  void OnBallSensored();
  // The sweep sensor.
  void OnSweepBallSensored();

  engine::Sequence BallBowledSequence() override;
  engine::Sequence BallSensoredSequence();
  engine::Sequence SweepBallSensoredSequence();

  void OnFrame(float deltaTime) override;

protected:
  void ShowBallResult(const std::string& text);
  // The diagram shows the current stage's pins that stand.
  void ShowLeave();

  void ShowStagePieces(Stage& stage, bool shown) override;
  void ApplyAlleyLook() override;
  void RecordStagesCleared(int stagesCleared) override;
  void OnStageNotCleared() override;
  void OnNextBallReady() override;
  void OnStageClearedShown() override;
  std::string SceneName() const override { return "SplitsChallenge"; }

private:
  float ballResultSecondsLeft = 0;
};

}  // namespace SplitsChallenge
