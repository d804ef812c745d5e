#include "engine/invariant.h"
#include "engine/log.h"
#include "scoring/players_manager.h"

using Player = PlayersManager::Player;
using Frame = PlayersManager::Frame;
using Shot = PlayersManager::Shot;

Player::Player(const PinRack& pinsManager_, PlayerType type_)
    : pinsManager(&pinsManager_), type(type_) {
  frames.reserve(FrameCount);
  for (int i = 0; i < FrameCount - 1; ++i) frames.push_back(Frame::CreateNormalFrame());
  frames.push_back(Frame::CreateFinalFrame());
  Reset();
}

void Player::Reset() {
  for (Frame& frame : frames) frame.Reset();
  consecutiveStrikeCount = 0;
  currentFrameIndex = 0;
  currentShotType = ShotType::StrikeShot;
  currentShotIndex = 0;
  isGameEnded = false;
}

void Player::InsertScore(const std::vector<int>& fallenPinIndices) {
  if (isGameEnded) {
    // A ball after the last one would overwrite a recorded shot; keep the finished game.
    engine::LogError("A ball was scored after the player's game had ended; it is ignored.");
    return;
  }
  const int rackSize = pinsManager->PinCount();
  // A game not yet ended stands at one of its frames and at one of that frame's ball slots: the
  // counters below only move on within a frame or to the next frame before the last.
  SIXTYFEET_ASSERT(currentFrameIndex >= 0 && currentFrameIndex < static_cast<int>(frames.size()));
  Frame& frame = frames[currentFrameIndex];
  const std::size_t slot = static_cast<std::size_t>(currentShotIndex);
  SIXTYFEET_ASSERT(currentShotIndex >= 0 && slot < frame.Shots().size());
  const bool hasLaterSlot = slot + 1 < frame.Shots().size();
  const int previousScore =
      slot > 0 && frame.Shots()[slot - 1] ? frame.Shots()[slot - 1]->Score : 0;

  Shot shot;
  shot.Type = currentShotType;
  shot.Score = static_cast<int>(fallenPinIndices.size());

  if (shot.Type == ShotType::StrikeShot) {
    shot.IsSplit = pinsManager->IsSplit(fallenPinIndices);
    consecutiveStrikeCount = shot.Score < rackSize ? 0 : consecutiveStrikeCount + 1;
  }

  bool isFrameFinished = false;
  if (!frame.IsFinalFrame()) {
    if (shot.Type == ShotType::StrikeShot && shot.Score < rackSize) {
      currentShotType = ShotType::SpareShot;
      ++currentShotIndex;
    } else {
      shot.IsStrikeOrSpare = shot.Type == ShotType::StrikeShot || shot.Score + previousScore >= rackSize;
      isFrameFinished = true;
    }
  } else if (shot.Type == ShotType::StrikeShot) {
    // A strike racks the pins again for the next ball; any other count leaves them standing.
    shot.IsStrikeOrSpare = shot.Score >= rackSize;
    if (hasLaterSlot) {
      currentShotType = shot.IsStrikeOrSpare ? ShotType::StrikeShot : ShotType::SpareShot;
      ++currentShotIndex;
    } else {
      isGameEnded = true;
    }
  } else if (shot.Score + previousScore < rackSize) {
    // An open final frame earns no third ball.
    isGameEnded = true;
  } else {
    shot.IsStrikeOrSpare = true;
    if (hasLaterSlot) {
      currentShotType = ShotType::StrikeShot;
      ++currentShotIndex;
    } else {
      isGameEnded = true;
    }
  }

  frame.SetShot(slot, shot);
  if (isFrameFinished) {
    ++currentFrameIndex;
    currentShotIndex = 0;
    currentShotType = ShotType::StrikeShot;
  }
  UpdateFrameScores();
}

void Player::UpdateFrameScores() {
  const int rackSize = pinsManager->PinCount();
  for (int i = 0; i <= currentFrameIndex; ++i) {
    Frame& frame = frames[i];
    if (frame.Score) continue;

    int pins = 0;
    bool isAnyThrown = false;
    bool isAnyEmpty = false;
    bool hasStrike = false;
    bool hasSpare = false;
    for (const auto& shot : frame.Shots()) {
      if (!shot) {
        isAnyEmpty = true;
        continue;
      }
      isAnyThrown = true;
      pins += shot->Score;
      hasStrike = hasStrike || (shot->Type == ShotType::StrikeShot && shot->IsStrikeOrSpare);
      hasSpare = hasSpare || (shot->Type == ShotType::SpareShot && shot->IsStrikeOrSpare);
    }

    // The final frame's strikes and spares earn nothing beyond its own balls.
    if (frame.IsFinalFrame()) {
      if (isGameEnded) frame.Score = pins;
      continue;
    }
    if (!isAnyThrown || (isAnyEmpty && !hasStrike)) continue;

    int bonusBalls = hasStrike ? 2 : (hasSpare ? 1 : 0);
    if (bonusBalls == 0) {
      frame.Score = pins;
      continue;
    }
    int points = rackSize;
    for (int j = i + 1; j <= currentFrameIndex && bonusBalls > 0; ++j) {
      for (const auto& shot : frames[j].Shots()) {
        if (!shot) continue;
        points += shot->Score;
        if (--bonusBalls == 0) break;
      }
    }
    if (bonusBalls == 0) frame.Score = points;
  }
}

int Player::GetFramesTotalScore() const {
  int total = 0;
  for (const Frame& frame : frames) {
    if (!frame.Score) break;
    total += *frame.Score;
  }
  return total;
}
