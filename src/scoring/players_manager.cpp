#include "scoring/players_manager.h"

#include "engine/invariant.h"
#include "engine/log.h"

PlayersManager::PlayersManager(const PinRack& pinsManager_, const PlayersSession& session_)
    : engine::GameObject("PlayersManager"), pinsManager(&pinsManager_), session(session_) {
  Initialize(PlayerTypesFor(session.Mode));
}

std::vector<PlayerType> PlayersManager::PlayerTypesFor(GameMode mode) {
  switch (mode) {
    case GameMode::SinglePlayer:
    case GameMode::DailySeries:
      return {PlayerType::Human};
    case GameMode::VersusAI:
    case GameMode::DailyTournament:
      return {PlayerType::Human, PlayerType::AI};
    case GameMode::AIVersusAI:
      return {PlayerType::AI, PlayerType::AI};
    case GameMode::OnlineVersus:
      return {PlayerType::Human, PlayerType::Remote};
  }
  return {PlayerType::Human};
}

const PlayersManager::Player* PlayersManager::CurrentPlayer() const {
  if (currentPlayerIndex < 0 || currentPlayerIndex >= static_cast<int>(players.size())) return nullptr;
  return &players[currentPlayerIndex];
}

void PlayersManager::Initialize(const std::vector<PlayerType>& playerTypes) {
  players.clear();
  for (PlayerType type : playerTypes) players.emplace_back(*pinsManager, type);

  startPlayerIndex = 0;
  if (session.Mode == GameMode::OnlineVersus &&
      !(session.OnlineVersusPlayOrderToken > session.OnlineVersusRemotePlayOrderToken)) {
    startPlayerIndex = 1;
  }
  if (startPlayerIndex >= static_cast<int>(players.size())) startPlayerIndex = 0;
  currentPlayerIndex = startPlayerIndex;
  playerChangeFrameIndex = 1;
}

void PlayersManager::ResetGame(bool isSwitchStartPlayer) {
  for (Player& player : players) player.Reset();
  if (isSwitchStartPlayer && !players.empty()) {
    startPlayerIndex = (startPlayerIndex + 1) % static_cast<int>(players.size());
  }
  currentPlayerIndex = startPlayerIndex;
  playerChangeFrameIndex = 1;
}

void PlayersManager::ResetGameWithStartPlayer(int index) {
  startPlayerIndex = index >= 0 && index < static_cast<int>(players.size()) ? index : 0;
  ResetGame(false);
}

bool PlayersManager::IsGameEnded() const {
  for (const Player& player : players) {
    if (!player.IsGameEnded()) return false;
  }
  return true;
}

void PlayersManager::InsertScore(const std::vector<int>& fallenPinIndices) {
  if (CurrentPlayer() == nullptr) {
    engine::LogError("A ball was scored with no current player; it is ignored.");
    return;
  }
  Player& player = players[currentPlayerIndex];
  if (player.IsGameEnded()) {
    engine::LogError("A ball was scored after the current player's game had ended; it is ignored.");
    return;
  }
  const int frameIndexBefore = player.CurrentFrameIndex();
  player.InsertScore(fallenPinIndices);
  // A scored ball moves a player on by at most one frame, and never back.
  SIXTYFEET_ASSERT(player.CurrentFrameIndex() == frameIndexBefore || player.CurrentFrameIndex() == frameIndexBefore + 1);

  const bool isNewFrame = player.CurrentFrameIndex() > frameIndexBefore;
  if (player.IsGameEnded() || (isNewFrame && player.CurrentFrameIndex() >= playerChangeFrameIndex)) {
    currentPlayerIndex = (currentPlayerIndex + 1) % static_cast<int>(players.size());
    if (playerChangeFrameIndex <= 9) ++playerChangeFrameIndex;
  }
}
