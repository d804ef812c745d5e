#include "minigames/mini_game_scene_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/text_widget.h"
#include "lane/ball.h"
#include "lane/oil_friction.h"
#include "looks/hud_widgets.h"
#include "minigames/mini_game_bowl_camera.h"
#include "records/player_setting.h"
#include "session/game_manager.h"

MiniGameSceneManager::MiniGameSceneManager(engine::Scheduler& sequences_, std::string name)
    : engine::GameObject(std::move(name)), sequences(&sequences_) {}

MiniGameSceneManager::~MiniGameSceneManager() {
  if (GameManager::HasInstance() && GameManager::Instance().ActiveSceneManager == this) {
    GameManager::Instance().ActiveSceneManager = nullptr;
  }
}

float MiniGameSceneManager::GetBallFriction(float ballHookRating) { return ::GetBallFriction(ballHookRating); }

void MiniGameSceneManager::Run(engine::Sequence sequence) { sequences->Start(std::move(sequence)); }

bool MiniGameSceneManager::IsPaused() const { return GameManager::Instance().IsPaused; }

void MiniGameSceneManager::SetPaused(bool paused) { GameManager::Instance().IsPaused = paused; }

void MiniGameSceneManager::OnCreated() {
  GameManager::InitializeInstance();
  GameManager& gm = GameManager::Instance();
  gm.ActiveSceneManager = this;
  ApplyAlleyLook();
  ::PlayerSetting& setting = gm.PlayerSetting();
  playerBallMaterials = PlayerBallMaterialsFor(gm.BallMaterials, setting.BallAppearanceIndices);
  hud::LabelChangeBallButtons(ChangeBallButtons, playerBallMaterials);
  playerBallHookRatings = &setting.BallHookRatings;
  InitializeStages();
  phase = Phase::ReadyToBowl;
}

void MiniGameSceneManager::OnFirstActivated() { Run(StartSequence()); }

void MiniGameSceneManager::ShowPlayerBall(int ballIndex) {
  const auto i = static_cast<std::size_t>(std::clamp(ballIndex, 0, 1));
  if (BallRenderer != nullptr && !playerBallMaterials[i].empty()) BallRenderer->Material = playerBallMaterials[i];
  const float rating = playerBallHookRatings != nullptr ? (*playerBallHookRatings)[i] : defaultHookRatings[i];
  if (Ball != nullptr) Ball->Friction = GetBallFriction(rating);
}

void MiniGameSceneManager::ShowBowlView(bool isBowlView) {
  ShowObject(BowlCamera, isBowlView);
  ShowObject(ObserveCamera, !isBowlView);
  activeCameraType = isBowlView ? ActiveCameraType::Bowl : ActiveCameraType::Observe;
}

void MiniGameSceneManager::UpdateStageValueText() {
  if (StageValueText != nullptr) {
    StageValueText->Text = std::to_string(currentStageIndex + 1) + "/" + std::to_string(StageCount());
  }
  const auto stageText = [this](const std::vector<std::string>& texts) {
    const auto i = static_cast<std::size_t>(currentStageIndex);
    return i < texts.size() ? texts[i] : std::string();
  };
  if (StageNameText != nullptr) StageNameText->Text = stageText(StageNames);
  if (StageHintText != nullptr) StageHintText->Text = stageText(StageHints);
}

void MiniGameSceneManager::UpdateBallsLeftValueText() {
  if (BallsLeftValueText != nullptr) BallsLeftValueText->Text = std::to_string(ballsLeft);
}

engine::Sequence MiniGameSceneManager::StartSequence() {
  const int generation = ++gameGeneration;
  SetPaused(true);
  ShowOnlyChangeBallButton(0);
  ShowPlayerBall(0);
  currentStageIndex = 0;
  UpdateStageValueText();
  ballsLeft = MaxBallCount;
  UpdateBallsLeftValueText();
  isExtraBallsOfferUsed = false;
  ballsPerStage.assign(1, 0);
  for (int i = 0; i < StageCount(); ++i) {
    ResetStage(i);
    ShowStage(i, false);
  }
  if (StageCount() > 0) ShowStage(0, true);
  SetupForNextBall(false);

  ShowObject(BlackOverlay, true);
  if (BlackOverlayAnimator != nullptr) BlackOverlayAnimator->SetTrigger("FadeOut");
  co_await engine::WaitSeconds{0.5f};
  if (!IsCurrentGame(generation)) co_return;
  ShowObject(BlackOverlay, false);
  ShowObject(StartEffect, true);
  co_await engine::WaitSeconds{1.5f};
  if (!IsCurrentGame(generation)) co_return;
  ShowObject(StartEffect, false);
  SetPaused(false);
}

void MiniGameSceneManager::SetupForNextBall(bool isStageCleared) {
  ShowObject(ClearedEffect, false);
  OnSetupForNextBall();
  if (isStageCleared) {
    if (currentStageIndex >= StageCount() - 1) {
      phase = Phase::GameEnded;
      Run(GameEndSequence(true));
      return;
    }
    ShowStage(currentStageIndex, false);
    ++currentStageIndex;
    UpdateStageValueText();
    ballsLeft = std::min(ballsLeft + StageClearBonusBallCount, MaxBallCount);
    UpdateBallsLeftValueText();
    ShowStage(currentStageIndex, true);
    ballsPerStage.push_back(0);
  } else if (ballsLeft <= 0) {
    if (!isExtraBallsOfferUsed) {
      ShowObject(ExtraBallsMenu, true);
      return;
    }
    phase = Phase::GameEnded;
    Run(GameEndSequence(false));
    return;
  } else {
    OnStageNotCleared();
  }
  if (BowlCamera != nullptr) BowlCamera->Reset();
  ShowBowlView(true);
  if (Ball != nullptr) Ball->ResetAudio();
  phase = Phase::ReadyToBowl;
  OnNextBallReady();
  Run(ReadyToBowlSequence());
}

void MiniGameSceneManager::JumpToStage(int stageIndex) {
  if (stageIndex < 0 || stageIndex >= StageCount() || phase != Phase::ReadyToBowl) return;
  ShowStage(currentStageIndex, false);
  currentStageIndex = stageIndex;
  ResetStage(currentStageIndex);
  ShowStage(currentStageIndex, true);
  ballsPerStage.assign(static_cast<std::size_t>(stageIndex) + 1, 0);
  UpdateStageValueText();
}

engine::Sequence MiniGameSceneManager::ReadyToBowlSequence() {
  const int generation = gameGeneration;
  while (true) {
    if (!IsCurrentGame(generation) || phase != Phase::ReadyToBowl) co_return;
    // A piece that settled late may topple the last pin while the player aims.
    if (IsCurrentStageCleared()) {
      co_await StageClearedThenNextSequence();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

engine::Sequence MiniGameSceneManager::StageClearedThenNextSequence() {
  const int generation = gameGeneration;
  co_await StageClearedSequence();
  if (IsCurrentGame(generation)) SetupForNextBall(true);
}

void MiniGameSceneManager::OnBallBowled() {
  if (phase != Phase::ReadyToBowl) return;
  phase = Phase::Bowled;
  --ballsLeft;
  if (!ballsPerStage.empty()) ++ballsPerStage.back();
  UpdateBallsLeftValueText();
  Run(BallBowledSequence());
}

engine::Sequence MiniGameSceneManager::StageClearedSequence() {
  const int generation = gameGeneration;
  RecordStagesCleared(currentStageIndex + 1);
  SetPaused(true);
  OnStageClearedShown();
  ShowObject(ClearedEffect, true);
  GameManager& gm = GameManager::Instance();
  if (gm.PlayerSetting().IsCrowdsSoundsEnabled && OneShotAudioSource != nullptr) {
    OneShotAudioSource->PlayOneShot(&StrikeCheersAudioClip, 0.3f);
  }
  co_await engine::WaitSeconds{3.0f};
  if (!IsCurrentGame(generation)) co_return;
  SetPaused(false);
}

engine::Sequence MiniGameSceneManager::GameEndSequence(bool isWin) {
  const int generation = gameGeneration;
  SetPaused(true);
  ShowObject(FinishEffect, true);
  co_await engine::WaitSeconds{1.5f};
  if (!IsCurrentGame(generation)) co_return;
  ShowObject(FinishEffect, false);
  ShowObject(isWin ? WinEffect : LoseEffect, true);
  co_await engine::WaitSeconds{0.5f};
  if (!IsCurrentGame(generation)) co_return;
  ShowObject(GameEndMenu, true);
  ReportGameSummary(isWin);
}

void MiniGameSceneManager::ReportGameSummary(bool isWin) {
  GameManager& gm = GameManager::Instance();
  if (!OnGameSummary && !gm.OnGameSummary) return;
  const int cleared = isWin ? StageCount() : currentStageIndex;
  nlohmann::ordered_json summary;
  summary["stages_cleared"] = cleared;
  summary["balls_per_stage"] = ballsPerStage;
  summary["balls_left"] = std::max(ballsLeft, 0);
  summary["extra_balls_taken"] = isExtraBallsOfferUsed ? ExtraBallCount : 0;
  summary["won"] = isWin;
  const std::string text = summary.dump();
  if (OnGameSummary) OnGameSummary(text);
  if (gm.OnGameSummary) gm.OnGameSummary(text);
}

// ---- buttons ----

void MiniGameSceneManager::QuitGame() { GameManager::Instance().ShowMainMenu(); }

void MiniGameSceneManager::OnExtraBallsMenuAcceptButtonClicked() {
  ShowObject(ExtraBallsMenu, false);
  isExtraBallsOfferUsed = true;
  ballsLeft += ExtraBallCount;
  UpdateBallsLeftValueText();
  SetupForNextBall(false);
}

void MiniGameSceneManager::OnExtraBallsMenuCancelButtonClicked() {
  ShowObject(ExtraBallsMenu, false);
  phase = Phase::GameEnded;
  Run(GameEndSequence(false));
}

void MiniGameSceneManager::OnGameEndMenuQuitButtonClicked() { QuitGame(); }

void MiniGameSceneManager::OnGameEndMenuTryAgainButtonClicked() {
  ShowObject(GameEndMenu, false);
  ShowObject(WinEffect, false);
  ShowObject(LoseEffect, false);
  Run(StartSequence());
}

bool MiniGameSceneManager::AreControlsUsable() const {
  return !IsPaused() && BowlCamera != nullptr && !BowlCamera->IsBowled() &&
         BowlCamera->ControlMode() != BowlCameraControlMode::Bowl;
}

void MiniGameSceneManager::OnFrame(float) {
  ReadBackKey();
  const bool usable = AreControlsUsable();
  for (engine::GameObject* control : {PauseButton, ChangeViewButton, ChangeBallButtonsParent, ControlIndicators}) {
    if (control != nullptr && control->IsActiveSelf() != usable) control->SetActive(usable);
  }
  // The hint is read while aiming; it would only hide the structure once the ball rolls.
  if (StageHintText != nullptr) {
    const bool hinted = usable && !StageHintText->Text.empty();
    if (StageHintText->IsActiveSelf() != hinted) StageHintText->SetActive(hinted);
  }
}
