// Saving the game between balls and carrying a saved one on.
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/pins_manager.h"
#include "scoring/players_manager.h"
#include "session/game_manager.h"

bool GamePlaySceneManager::IsSavedBetweenBalls() const {
  return GameInProgress::IsContinued(SceneGameType(), Mode()) && GameManager::Instance().IsGameInProgressSaved;
}

void GamePlaySceneManager::SaveGameInProgress() {
  if (!IsSavedBetweenBalls() || PlayersManager == nullptr) return;
  const auto& players = PlayersManager->Players();
  if (players.empty()) return;
  GameInProgress game;
  game.Type = SceneGameType();
  game.Mode = Mode();
  game.Difficulty = GameManager::Instance().AIDifficulty;
  game.OilPatternIndex = oilPatternIndex;
  game.StartPlayerIndex = PlayersManager->StartPlayerIndex();
  game.Balls = Match->BallsBowled();
  game.OpponentBallMaterials = OpponentBallMaterials;
  game.RandomState = engine::Random::Shared().GetState();
  if (PinsManager != nullptr) game.SpottingState = PinsManager->SpottingState();
  game.FrameNumber = std::min(players[0].CurrentFrameIndex() + 1, 10);
  game.Score = std::max(players[0].GetFramesTotalScore(), 0);
  (void)game.Save(engine::Storage::DataFolder());
}

void GamePlaySceneManager::RemoveGameInProgress() {
  if (IsSavedBetweenBalls()) GameInProgress::Remove(engine::Storage::DataFolder());
}

std::vector<int> GamePlaySceneManager::CarryOnSavedGame(const GameInProgress& game) {
  if (PlayersManager == nullptr) return {};
  PlayersManager->ResetGameWithStartPlayer(game.StartPlayerIndex);
  std::vector<int> lastFallen;
  for (const std::vector<int>& fallen : game.Balls) {
    const PlayersManager::Player* player = PlayersManager->CurrentPlayer();
    if (player == nullptr || PlayersManager->IsGameEnded()) {
      engine::LogError("The continued game holds balls after its end; they are left out.");
      break;
    }
    // A split is judged on the ball at a full rack; the spare ball after it still shows it.
    isSplit = player->CurrentShotType() == ShotType::StrikeShot && PinsManager != nullptr && PinsManager->IsSplit(fallen);
    Match->ScoreBall(fallen);
    lastFallen = fallen;
  }
  const PlayersManager::Player* next = PlayersManager->CurrentPlayer();
  if (next == nullptr || next->CurrentShotType() != ShotType::SpareShot) isSplit = false;
  if (PinsManager != nullptr) (void)PinsManager->SetSpottingState(game.SpottingState);
  if (!engine::Random::Shared().SetState(game.RandomState)) {
    engine::LogError("The continued game's random stream cannot run; the game goes on with a new one.");
  }
  engine::LogInfo("Carrying on the saved game at frame " + std::to_string(game.FrameNumber) + " after " +
                  std::to_string(game.Balls.size()) + " balls.");
  return lastFallen;
}
