// The other device of an online game, as a game in progress sees it: what this device sends
// (its bowler's release, the rolling ball's corrections, each shot's result, a change of ball)
// and what it has received from the other bowler, queued until the game takes it. The online
// session implements it beneath the game's views; a game without one plays no remote turns.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/bowl_attribute.h"
#include "engine/math.h"

namespace match {

// The state of the rolling ball (and, once it has reached them, the pins and the sweep) at one
// moment of a shot, sent by the bowler's device every 0.2 s and applied by the other's.
struct PhysicsCorrection {
  // The wire order is FrameIndex, ShotIndex, SequenceNumber.
  std::int32_t SequenceNumber = 0;
  std::int32_t FrameIndex = 0;
  std::int32_t ShotIndex = 0;

  bool IsPinsIncluded = false;
  // Each list goes on the wire with its own count.
  std::vector<engine::Vec3> PinPositions;
  std::vector<engine::Quat> PinRotations;
  std::vector<engine::Vec3> PinVelocities;
  std::vector<engine::Vec3> PinAngularVelocities;

  bool IsBallIncluded = false;
  engine::Vec3 BallPosition;
  engine::Quat BallRotation{0, 0, 0, 0};
  engine::Vec3 BallVelocity;
  engine::Vec3 BallAngularVelocity;
};

// A shot's result: the pins the bowler's ball felled, as the bowler's device read them.
struct RemoteShotResult {
  int FrameIndex = 0;
  int ShotIndex = 0;
  std::vector<int> FallenPinIndices;
};

class RemoteOpponent {
public:
  virtual ~RemoteOpponent() = default;

  // ---- the game's life ----
  // A game scene takes the opponent (and gives it back): received messages are queued only
  // while one has it. isRemoteTurn says whether the remote bowler is bowling now; a correction
  // that comes at any other time is stale and dropped.
  virtual void AttachGame(std::function<bool()> isRemoteTurn) = 0;
  virtual void DetachGame() = 0;
  // The start of every game: the received messages and the numbering of corrections are emptied.
  virtual void ClearQueues() = 0;
  // The game has started with its queues empty: the messages that came before its scene had
  // started are delivered now.
  virtual void StartGame() = 0;

  // ---- sending ----
  virtual void SendBowlNotify(const BowlAttribute& attribute) = 0;
  // The local bowler's ball is away: its corrections are numbered from 0.
  virtual void StartSendingCorrections() = 0;
  // Numbers the correction with the shot's next sequence number and sends it.
  virtual void SendPhysicsCorrection(PhysicsCorrection correction) = 0;
  virtual void SendShotResult(const RemoteShotResult& result) = 0;
  virtual void SendChangeBall(int ballIndex) = 0;

  // ---- receiving ----
  virtual std::optional<BowlAttribute> TakeBowlNotify() = 0;
  // The remote bowler's ball is away: corrections are taken in order of their numbers again.
  virtual void StartTakingCorrections() = 0;
  // The next correction of that shot not yet applied; one whose number was already taken (a
  // duplicate, or one from before) is discarded.
  virtual std::optional<PhysicsCorrection> TakeCorrection(int frameIndex, int shotIndex) = 0;
  virtual bool HasShotResult() const = 0;
  virtual std::optional<RemoteShotResult> TakeShotResult() = 0;
  virtual bool HasChangeBall() const = 0;
  virtual std::optional<int> TakeChangeBall() = 0;

  // ---- the connection ----
  // Connected to the room service and still in the game's room, so what the other device has
  // sent may still arrive.
  virtual bool IsInRoom() const = 0;
  // Leaves the room service (the game's quit, or the other player gone for good).
  virtual void Disconnect() = 0;
  // The room of the game (empty before the first).
  virtual const std::string& RoomName() const = 0;
};

}  // namespace match
