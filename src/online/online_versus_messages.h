// The five messages of an online versus game: the game-start exchange, the notice of a bowled
// ball, physics corrections while the ball and pins move, a shot's result and a change of ball.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "control/bowl_attribute.h"
#include "engine/math.h"
#include "match/remote_opponent.h"
#include "online/remote_message.h"

// What each device tells the other when the room is full: who bowls first (the higher token)
// and how this player's two balls and lane look. Version 1 ends after OnlineVersusWinCount.
class OnlineVersusGameStartExchangeMessage final : public RemoteMessage {
public:
  static constexpr std::int32_t CurrentVersion = 2;
  static constexpr std::int32_t CurrentAppVersion = 14;

  OnlineVersusGameStartExchangeMessage() : RemoteMessage(CurrentVersion) {}
  ::RemoteMessageType RemoteMessageType() const override {
    return ::RemoteMessageType::OnlineVersusGameStartExchange;
  }
  std::string ToString() const override;

  std::int32_t AppVersion = CurrentAppVersion;
  float PlayOrderToken = 0;
  std::int32_t BallAppearanceIndex = 0;  // first ball
  float BallHookRating = 0;              // first ball
  std::int32_t OnlineVersusWinCount = 0;
  // Since version 2.
  std::int32_t PreferredOilPatternIndex = 0;
  std::int32_t Ball2AppearanceIndex = 0;
  float Ball2HookRating = 0;

protected:
  void WriteData(RecordWriter& out) const override;
  bool ReadData(RecordReader& in) override;
};

// The release state of a ball the sender has just bowled, for the receiver to bowl the same.
class OnlineVersusBowlNotifyMessage final : public RemoteMessage {
public:
  static constexpr std::int32_t CurrentVersion = 1;

  OnlineVersusBowlNotifyMessage() : RemoteMessage(CurrentVersion) {}
  ::RemoteMessageType RemoteMessageType() const override { return ::RemoteMessageType::OnlineVersusBowlNotify; }

  ::BowlAttribute BowlAttribute;  // all zero in a new message

protected:
  void WriteData(RecordWriter& out) const override;
  bool ReadData(RecordReader& in) override;
};

// The bowler's own state of the ball and, when included, of every pin of the rack (one entry
// per pin in rack order), taken every 0.2 s of a shot.
class OnlineVersusPhysicsCorrectionMessage final : public RemoteMessage, public match::PhysicsCorrection {
public:
  static constexpr std::int32_t CurrentVersion = 1;

  OnlineVersusPhysicsCorrectionMessage() : RemoteMessage(CurrentVersion) {}
  explicit OnlineVersusPhysicsCorrectionMessage(match::PhysicsCorrection correction)
      : RemoteMessage(CurrentVersion), match::PhysicsCorrection(std::move(correction)) {}
  ::RemoteMessageType RemoteMessageType() const override {
    return ::RemoteMessageType::OnlineVersusPhysicsCorrection;
  }
  std::string ToString() const override;

protected:
  void WriteData(RecordWriter& out) const override;
  bool ReadData(RecordReader& in) override;
};

class OnlineVersusShotResultMessage final : public RemoteMessage {
public:
  static constexpr std::int32_t CurrentVersion = 1;

  OnlineVersusShotResultMessage() : RemoteMessage(CurrentVersion) {}
  ::RemoteMessageType RemoteMessageType() const override { return ::RemoteMessageType::OnlineVersusShotResult; }
  std::string ToString() const override;

  std::int32_t FrameIndex = 0;  // from 0, as the scoring numbers frames
  std::int32_t ShotIndex = 0;   // 0 is a frame's first ball
  // Decoding appends to this list.
  std::vector<std::int32_t> FallenPinIndices;

protected:
  void WriteData(RecordWriter& out) const override;
  bool ReadData(RecordReader& in) override;
};

// The sender's player switched balls: 0 is the first ball, 1 the second.
class OnlineVersusChangeBallMessage final : public RemoteMessage {
public:
  static constexpr std::int32_t CurrentVersion = 1;

  OnlineVersusChangeBallMessage() : RemoteMessage(CurrentVersion) {}
  ::RemoteMessageType RemoteMessageType() const override { return ::RemoteMessageType::OnlineVersusChangeBall; }
  std::string ToString() const override;

  std::int32_t BallIndex = 0;

protected:
  void WriteData(RecordWriter& out) const override;
  bool ReadData(RecordReader& in) override;
};
