#include "minigames/angry_bowl_scene_manager.h"

#include "engine/engine.h"
#include "engine/render/mesh_renderer.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "session/game_manager.h"

namespace AngryBowl {

SceneManager::SceneManager(engine::Scheduler& sequences)
    : StagedMiniGameSceneManager(sequences, "AngryBowlSceneManager") {}

// A hidden stage takes no part in the physics: every stage stands on the same deck.
void SceneManager::ShowStagePieces(Stage& stage, bool shown) {
  for (Pin* pin : stage.Pins) pin->Body().SetEnabled(shown);
  for (BuildingBlock* block : stage.BuildingBlocks) block->Body().SetEnabled(shown);
}

void SceneManager::ApplyAlleyLook() {
  GameManager& gm = GameManager::Instance();
  const int index = gm.PlayerSetting().HundredPinAlleyAppearanceIndex;
  if (CurtainWallRenderer != nullptr && index >= 0 &&
      index < static_cast<int>(gm.HundredPinAlleyCurtainWallMaterials.size())) {
    CurtainWallRenderer->Material = gm.HundredPinAlleyCurtainWallMaterials[static_cast<std::size_t>(index)];
  }
}

void SceneManager::RecordStagesCleared(int stagesCleared) {
  ::GameStatistic& statistic = GameManager::Instance().GameStatistic();
  if (stagesCleared > statistic.AngryBowlStagesCleared) {
    statistic.AngryBowlStagesCleared = stagesCleared;
    statistic.Save();
  }
}

void SceneManager::OnSetupForNextBall() {
  ShowObject(SkipToNextBallButton, false);
  ShowObject(GiveUpButton, false);
}

void SceneManager::OnStageClearedShown() {
  ShowObject(SkipToNextBallButton, false);
  ShowObject(GiveUpButton, false);
}

engine::Sequence SceneManager::BallBowledSequence() {
  const int generation = GameGeneration();
  isSkipToNextBall = false;
  isGiveUp = false;
  float elapsed = 0;
  bool isButtonShown = false;
  while (true) {
    if (!IsCurrentGame(generation) || CurrentPhase() != Phase::Bowled) co_return;
    if (IsCurrentStageCleared()) {
      co_await StageClearedThenNextSequence();
      co_return;
    }
    if (isSkipToNextBall || isGiveUp) {
      SetupForNextBall(false);
      co_return;
    }
    if (!isButtonShown && elapsed >= SkipOfferSeconds) {
      ShowObject(BallsLeft() <= 0 ? GiveUpButton : SkipToNextBallButton, true);
      isButtonShown = true;
    }
    co_await engine::NextFrame{};
    if (!IsCurrentGame(generation)) co_return;
    elapsed += engine::Engine::Instance().GetTime().DeltaTime;
    if (elapsed >= BallTimeLimitSeconds) {
      SetupForNextBall(false);
      co_return;
    }
  }
}

}  // namespace AngryBowl
