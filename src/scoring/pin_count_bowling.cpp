#include "scoring/pin_count_bowling.h"

#include <vector>

int PinsStandingFor(const PlayersManager::Player& player) {
  const int rackSize = player.PinsManager().PinCount();
  if (player.CurrentShotType() == ShotType::StrikeShot) return rackSize;
  const auto& shots = player.Frames()[player.CurrentFrameIndex()].Shots();
  const int slot = player.CurrentShotIndex();
  const int felled = slot > 0 && shots[slot - 1] ? shots[slot - 1]->Score : 0;
  return rackSize - felled;
}

std::string BowlPinCount(PlayersManager& manager, int pinCount) {
  const PlayersManager::Player* player = manager.CurrentPlayer();
  if (player == nullptr) return "there is no player";
  if (player->IsGameEnded()) return "the game is already over";
  const int standing = PinsStandingFor(*player);
  if (pinCount < 0) return "a ball cannot fell fewer than 0 pins";
  if (pinCount > standing) {
    return "a ball of " + std::to_string(pinCount) + " when only " + std::to_string(standing) +
           " pins stand";
  }
  const int firstStanding = player->PinsManager().PinCount() - standing;
  std::vector<int> fallen;
  fallen.reserve(static_cast<std::size_t>(pinCount));
  for (int i = 0; i < pinCount; ++i) fallen.push_back(firstStanding + i);
  manager.InsertScore(fallen);
  return {};
}
