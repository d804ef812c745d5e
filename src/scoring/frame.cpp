#include "scoring/players_manager.h"

namespace {
constexpr std::size_t NormalFrameSlots = 2;
constexpr std::size_t FinalFrameSlots = 3;
}  // namespace

PlayersManager::Frame::Frame(bool isFinal, std::size_t slotCount)
    : isFinalFrame(isFinal), shots(slotCount) {}

PlayersManager::Frame PlayersManager::Frame::CreateNormalFrame() {
  return Frame(false, NormalFrameSlots);
}

PlayersManager::Frame PlayersManager::Frame::CreateFinalFrame() {
  return Frame(true, FinalFrameSlots);
}

void PlayersManager::Frame::Reset() {
  for (auto& slot : shots) slot.reset();
  Score.reset();
}

void PlayersManager::Frame::SetShot(std::size_t slot, const Shot& shot) {
  if (slot < shots.size()) shots[slot] = shot;
}
