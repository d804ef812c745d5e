#include "minigames/splits_challenge_scene_manager.h"

#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text_widget.h"
#include "lane/sweep.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/pin_diagram.h"
#include "minigames/splits_rig.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "session/game_manager.h"
#include "session/oil_pattern_look.h"

namespace SplitsChallenge {

SceneManager::SceneManager(engine::Scheduler& sequences)
    : StagedMiniGameSceneManager(sequences, "SplitsChallengeSceneManager") {}

// The stages share the rack's pins: a shown stage stands its own pins back on their spots, a
// hidden one takes them off the deck.
void SceneManager::ShowStagePieces(Stage& stage, bool shown) {
  for (Pin* pin : stage.Pins) pin->SetEnabled(shown);
  if (shown) {
    stage.Reset();
    ShowLeave();
  }
}

void SceneManager::ShowLeave() {
  if (LeaveDiagram == nullptr || !IsStageIndex(CurrentStageIndex())) return;
  LeaveDiagram->ShowStanding(Stages[static_cast<std::size_t>(CurrentStageIndex())]->StandingPinNumbers());
}

std::string SceneManager::BallResult(const std::vector<int>& standing) {
  if (standing.empty()) return "Converted!";
  if (standing.size() == 1) return std::to_string(standing[0]) + " pin left";
  std::string pins;
  for (std::size_t i = 0; i < standing.size(); ++i) {
    pins += (i == 0 ? "" : i + 1 == standing.size() ? " and " : ", ") + std::to_string(standing[i]);
  }
  return pins + " left";
}

void SceneManager::ShowBallResult(const std::string& text) {
  if (BallResultText == nullptr) return;
  BallResultText->Text = text;
  BallResultText->SetActive(true);
  ballResultSecondsLeft = BallResultSeconds;
}

void SceneManager::OnStageClearedShown() {
  ShowLeave();
  ShowBallResult(BallResult({}));
}

void SceneManager::ApplyAlleyLook() {
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& setting = gm.PlayerSetting();
  const int wall = setting.TenPinAlleyAppearanceIndex;
  if (CurtainWallRenderer != nullptr && wall >= 0 && wall < static_cast<int>(gm.TenPinAlleyCurtainWallMaterials.size())) {
    CurtainWallRenderer->Material = gm.TenPinAlleyCurtainWallMaterials[static_cast<std::size_t>(wall)];
  }
  const int oil = setting.TenPinAlleyPreferredOilPatternIndex;
  if (Ball != nullptr) {
    Ball->OilMapChoice.Type = GameType::SplitsChallenge;
    Ball->OilMapChoice.PreferredOilPatternIndex = oil;
    Ball->ChooseOilMap();
  }
  ShowOilPatternLook(OilPatternText, LaneRenderer, oil, setting.IsVisualizeTenPinAlleyOilPattern);
}

void SceneManager::RecordStagesCleared(int stagesCleared) {
  ::GameStatistic& statistic = GameManager::Instance().GameStatistic();
  if (stagesCleared > statistic.SplitsChallengeStagesCleared) {
    statistic.SplitsChallengeStagesCleared = stagesCleared;
    statistic.Save();
  }
}

// A miss: the same leave stands again.
void SceneManager::OnStageNotCleared() { ResetStage(CurrentStageIndex()); }

void SceneManager::OnNextBallReady() {
  if (Sweep != nullptr) Sweep->SetMode(SweepMode::Lifted);
}

engine::Sequence SceneManager::BallBowledSequence() {
  const int generation = GameGeneration();
  float elapsed = 0;
  while (IsCurrentGame(generation) && CurrentPhase() == Phase::Bowled) {
    co_await engine::WaitSeconds{0.1f};
    elapsed += 0.1f;
    if (elapsed >= SafetyNetSeconds) break;
  }
  if (IsCurrentGame(generation) && CurrentPhase() == Phase::Bowled) OnBallSensored();
}

void SceneManager::OnBallSensored() {
  if (CurrentPhase() != Phase::Bowled) return;
  SetPhase(Phase::Judging);
  Run(BallSensoredSequence());
}

engine::Sequence SceneManager::BallSensoredSequence() {
  const int generation = GameGeneration();
  float elapsed = 0;
  while (true) {
    if (!IsCurrentGame(generation)) co_return;
    if (IsCurrentStageCleared()) {
      co_await StageClearedThenNextSequence();
      co_return;
    }
    co_await engine::NextFrame{};
    if (!IsCurrentGame(generation)) co_return;
    elapsed += engine::Engine::Instance().GetTime().DeltaTime;
    if (elapsed >= JudgingSeconds) {
      // Said before the leave is set up again for the next ball.
      if (IsStageIndex(CurrentStageIndex())) {
        const std::vector<int> standing = Stages[static_cast<std::size_t>(CurrentStageIndex())]->StandingPinNumbers();
        if (LeaveDiagram != nullptr) LeaveDiagram->ShowStanding(standing);
        ShowBallResult(BallResult(standing));
      }
      SetupForNextBall(false);
      co_return;
    }
  }
}

void SceneManager::OnSweepBallSensored() { Run(SweepBallSensoredSequence()); }

engine::Sequence SceneManager::SweepBallSensoredSequence() {
  const int generation = GameGeneration();
  co_await engine::WaitSeconds{SweepDropDelaySeconds};
  if (!IsCurrentGame(generation)) co_return;
  if (Sweep != nullptr) Sweep->SetMode(SweepMode::Dropped);
}

void SceneManager::OnFrame(float deltaTime) {
  MiniGameSceneManager::OnFrame(deltaTime);
  // The result stays a few seconds into the next ball's aim, and goes when that ball rolls.
  if (ballResultSecondsLeft > 0) {
    ballResultSecondsLeft -= deltaTime;
    const bool isRolling = BowlCamera != nullptr && BowlCamera->IsBowled();
    if (ballResultSecondsLeft <= 0 || isRolling) {
      ballResultSecondsLeft = 0;
      if (BallResultText != nullptr) BallResultText->SetActive(false);
      ShowLeave();
    }
  }
  // The pattern's name stays up while the player drags the ball, and goes once it rolls.
  const bool shown = !IsPaused() && BowlCamera != nullptr && !BowlCamera->IsBowled();
  if (OilPatternText != nullptr && OilPatternText->IsActiveSelf() != shown) OilPatternText->SetActive(shown);
}

}  // namespace SplitsChallenge
