// What the two stage mini-games share: the ball budget (MaxBallCount at the start, one per bowl,
// StageClearBonusBallCount more per cleared stage, capped), the ready-to-bowl watch, the stage
// clear, the one-time offer of 5 extra balls, the game end, and the shared in-play controls (the
// pause menu, the change of view and of ball). Each mini-game derives and adds its stages, how a
// ball is followed and judged, and which record it raises.
//
// A restart or try-again begins a new game generation: every sequence remembers the generation
// it was started in and ends at its next step once that has changed, so a ball still rolling
// from the old game can never set up a ball, clear a stage or end the new game.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "control/bowl_camera_host.h"
#include "control/in_play_controls.h"
#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/sequence.h"
#include "looks/ball_looks.h"
#include "session/scene_manager.h"

namespace engine {
class Button;
class Camera;
class FadeAnimator;
class MeshRenderer;
class TextWidget;
}  // namespace engine
class Ball;
class MiniGameBowlCamera;

class MiniGameSceneManager : public engine::GameObject,
                             public SceneManager,
                             public BowlCameraHost,
                             public InPlayControls {
public:
  enum class ActiveCameraType { Bowl = 0, Observe = 1 };
  // The phases both games go through; each game names them in its own SceneManagerState.
  enum class Phase { ReadyToBowl, Bowled, Judging, GameEnded };
  static constexpr int ExtraBallCount = 5;

  ~MiniGameSceneManager() override;
  SceneManagerKind Kind() const override { return SceneManagerKind::MiniGame; }

  // ---- scene values (null ones are skipped) ----
  engine::MeshRenderer* CurtainWallRenderer = nullptr;
  engine::MeshRenderer* BallRenderer = nullptr;
  engine::GameObject* BlackOverlay = nullptr;
  engine::FadeAnimator* BlackOverlayAnimator = nullptr;
  engine::GameObject* StartEffect = nullptr;
  engine::GameObject* ClearedEffect = nullptr;
  engine::GameObject* FinishEffect = nullptr;
  engine::GameObject* WinEffect = nullptr;
  engine::GameObject* LoseEffect = nullptr;
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  engine::AudioClip StrikeCheersAudioClip;
  ::Ball* Ball = nullptr;
  MiniGameBowlCamera* BowlCamera = nullptr;
  engine::GameObject* ObserveCamera = nullptr;
  engine::GameObject* ControlIndicators = nullptr;
  engine::TextWidget* StageValueText = nullptr;
  engine::TextWidget* BallsLeftValueText = nullptr;
  // The stage's own name ("Plank Bridge", the leave "3-10") and, for the first stages, one line on
  // what to do; both optional, with one entry per stage in StageNames and StageHints.
  engine::TextWidget* StageNameText = nullptr;
  engine::TextWidget* StageHintText = nullptr;
  std::vector<std::string> StageNames;
  std::vector<std::string> StageHints;
  engine::GameObject* ExtraBallsMenu = nullptr;
  engine::GameObject* GameEndMenu = nullptr;
  int MaxBallCount = 10;
  int StageClearBonusBallCount = 3;

  // ---- properties ----
  const BallMaterialPair& PlayerBallMaterials() const { return playerBallMaterials; }
  // The settings' own array: a change of hook rating in the settings applies at once.
  std::array<float, 2>* PlayerBallHookRatings() const { return playerBallHookRatings; }
  Phase CurrentPhase() const { return phase; }
  ActiveCameraType ActiveCamera() const { return activeCameraType; }
  int CurrentStageIndex() const { return currentStageIndex; }
  int BallsLeft() const { return ballsLeft; }
  bool IsExtraBallsOfferUsed() const { return isExtraBallsOfferUsed; }
  int GameGeneration() const { return gameGeneration; }
  // Balls bowled at each stage reached in this game (the headless summary).
  const std::vector<int>& BallsPerStage() const { return ballsPerStage; }

  // The ball's friction for a hook rating (the lane's rule).
  static float GetBallFriction(float ballHookRating);

  // ---- life of the scene ----
  void OnCreated();
  void OnFirstActivated();

  // ---- the flow ----
  engine::Sequence StartSequence();
  void SetupForNextBall(bool isStageCleared);
  engine::Sequence ReadyToBowlSequence();
  void OnBallBowled() override;
  engine::Sequence StageClearedSequence();
  // The stage-clear celebration, then the next stage (unless the game was restarted meanwhile).
  engine::Sequence StageClearedThenNextSequence();
  engine::Sequence GameEndSequence(bool isWin);
  bool IsCurrentStageCleared() const { return IsStageCleared(currentStageIndex); }
  // Puts a stage on the deck for the next ball as if the ones before it had been cleared, with
  // the balls left as they are (previews, screenshots and tests).
  void JumpToStage(int stageIndex);
  void UpdateStageValueText();
  void UpdateBallsLeftValueText();

  // ---- buttons ----
  void OnExtraBallsMenuAcceptButtonClicked();
  void OnExtraBallsMenuCancelButtonClicked();
  void OnGameEndMenuQuitButtonClicked();
  void OnGameEndMenuTryAgainButtonClicked();

  // BowlCameraHost and InPlayControls: no turns in a mini-game.
  bool IsCurrentPlayerHuman() const override { return true; }
  bool IsPaused() const override;

  // Shows the in-play buttons exactly while they can be used.
  void OnFrame(float deltaTime) override;

  // Told at every game end with the game's summary (the headless runner prints it).
  std::function<void(const std::string& summaryJson)> OnGameSummary;

protected:
  MiniGameSceneManager(engine::Scheduler& sequences, std::string name);

  // ---- what each game adds ----
  virtual int StageCount() const = 0;
  virtual bool IsStageCleared(int stageIndex) const = 0;
  virtual void InitializeStages() = 0;
  virtual void ResetStage(int stageIndex) = 0;
  virtual void ShowStage(int stageIndex, bool shown) = 0;
  // The alley's look from the settings (curtain wall, oil pattern display).
  virtual void ApplyAlleyLook() = 0;
  // Raises the game's stages-cleared record when stagesCleared is larger, and saves it.
  virtual void RecordStagesCleared(int stagesCleared) = 0;
  // Follows a released ball until it is judged; started by OnBallBowled.
  virtual engine::Sequence BallBowledSequence() = 0;
  // At the start of every SetupForNextBall (hides the game's own buttons).
  virtual void OnSetupForNextBall() {}
  // A ball that did not clear, with balls left (SplitsChallenge rebuilds the leave).
  virtual void OnStageNotCleared() {}
  // The next ball is ready at the stance.
  virtual void OnNextBallReady() {}
  virtual void OnStageClearedShown() {}
  virtual std::string SceneName() const = 0;

  // Runs a sequence on the scene's scheduler.
  void Run(engine::Sequence sequence);
  // True while a sequence started in generation is still about this game.
  bool IsCurrentGame(int generation) const { return generation == gameGeneration; }
  void SetPhase(Phase p) { phase = p; }
  void SetPaused(bool paused) override;
  // The bowl camera, or the observe camera over the stage.
  void ShowBowlView(bool isBowlView) override;

private:
  // InPlayControls
  bool AreControlsUsable() const override;
  bool IsGameOver() const override { return phase == Phase::GameEnded; }
  void RestartGame() override { Run(StartSequence()); }
  void QuitGame() override;
  bool IsBowlView() const override { return activeCameraType == ActiveCameraType::Bowl; }
  void TakeBall(int ballIndex) override { ShowPlayerBall(ballIndex); }

  void ShowPlayerBall(int ballIndex);
  void ReportGameSummary(bool isWin);

  engine::Scheduler* sequences;
  BallMaterialPair playerBallMaterials;
  std::array<float, 2>* playerBallHookRatings = nullptr;
  std::array<float, 2> defaultHookRatings{8, 8};
  Phase phase = Phase::ReadyToBowl;
  ActiveCameraType activeCameraType = ActiveCameraType::Bowl;
  int currentStageIndex = 0;
  int ballsLeft = 0;
  bool isExtraBallsOfferUsed = false;
  int gameGeneration = 0;
  std::vector<int> ballsPerStage;
};

// The part of a mini-game's controller that only needs its stages and its own names for the
// phases: a stage type (a scene object) with Initialize(), IsAllPinsFallen() and Reset(), and a
// state type with ReadyToBowl, Bowled and GameEnded. JudgingState names the phase in which the
// leave is watched after the ball has gone (a game that judges while the ball rolls says Bowled).
template <class StageType, class StateType, StateType JudgingState>
class StagedMiniGameSceneManager : public MiniGameSceneManager {
public:
  std::vector<StageType*> Stages;  // scene value

  StateType State() const {
    switch (CurrentPhase()) {
      case Phase::ReadyToBowl: return StateType::ReadyToBowl;
      case Phase::Bowled: return StateType::Bowled;
      case Phase::Judging: return JudgingState;
      case Phase::GameEnded: return StateType::GameEnded;
    }
    return StateType::ReadyToBowl;
  }

protected:
  using MiniGameSceneManager::MiniGameSceneManager;
  bool IsStageIndex(int stageIndex) const { return stageIndex >= 0 && stageIndex < StageCount(); }
  // What else a stage takes with it as it is shown or hidden (its pieces' part in the physics).
  virtual void ShowStagePieces(StageType& stage, bool shown) = 0;
  void ShowStage(int stageIndex, bool shown) final {
    if (!IsStageIndex(stageIndex)) return;
    StageType& stage = *Stages[static_cast<std::size_t>(stageIndex)];
    stage.SetActive(shown);
    ShowStagePieces(stage, shown);
  }
  int StageCount() const override { return static_cast<int>(Stages.size()); }
  bool IsStageCleared(int stageIndex) const override {
    return IsStageIndex(stageIndex) && Stages[static_cast<std::size_t>(stageIndex)]->IsAllPinsFallen();
  }
  void InitializeStages() override {
    for (StageType* stage : Stages) stage->Initialize();
  }
  void ResetStage(int stageIndex) override {
    if (IsStageIndex(stageIndex)) Stages[static_cast<std::size_t>(stageIndex)]->Reset();
  }
};
