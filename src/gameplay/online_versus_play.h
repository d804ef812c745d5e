// An online game's part of the bowling scene: hands the local bowler's release, corrections and
// results to the remote opponent, bowls the remote player's received releases, applies the
// remote bowler's corrections shot by shot, and hands a remote turn to the computer once the
// other player is gone. It also judges each remote shot with this device's own simulation and
// counts how often its fallen pins agree with the sender's.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "match/remote_opponent.h"

class GamePlaySceneManager;

class OnlineVersusPlay final {
public:
  static constexpr float CorrectionStepSeconds = 0.2f;
  static constexpr float BowlNotifyWaitSeconds = 0.1f;

  // The other device plays on its own clock, so a slow frame here (a busy machine, software
  // rendering) is caught up in full for this long, rather than letting this game fall behind.
  static constexpr float OnlineMaxFrameSeconds = 2.0f;

  OnlineVersusPlay(match::RemoteOpponent& opponent, GamePlaySceneManager& sceneManager);
  ~OnlineVersusPlay();
  OnlineVersusPlay(const OnlineVersusPlay&) = delete;
  OnlineVersusPlay& operator=(const OnlineVersusPlay&) = delete;

  match::RemoteOpponent& Opponent() { return *opponent; }

  // Leaves the multiplayer service's room.
  void DisconnectOnlineVersusMasterServer();
  void SendBowlNotify(const BowlAttribute& attribute);
  void SendShotResult(const match::RemoteShotResult& result);
  void SendChangeBall(int ballIndex);
  // This device is connected to the room service and still in the game's room, so what the
  // other device has sent may still arrive.
  bool IsInOnlineVersusRoom() const;
  // Start of every game: the received messages and this game's figures are emptied.
  void ClearQueues();
  // The game has started (its queues are empty): messages that came early may now be delivered.
  void OnGameStarted();
  // A remote shot: the pins this device's own simulation felled against the sender's result.
  void OnRemoteShotJudged(const std::vector<int>& ownFallenPins, const std::vector<int>& senderFallenPins);
  // The game's online figures for its summary line, as a JSON object.
  std::string OnlineSummaryJson() const;

  // The remote player's turn: glides the ball to the received release and bowls it.
  engine::Sequence BowlWithRemoteBowlAttributeSequence(GamePlaySceneManager& sceneManager);
  // The local human's ball is away: its corrections go out every step until the shot is read.
  engine::Sequence StartSendingCorrections();
  // From the ball sensor on, the corrections carry the pins and the sweep too.
  void IncludePinsInCorrections();
  void StopSendingCorrections() { isSendingCorrections = false; }
  // The remote ball is away: the bowler's corrections are applied every step until it is read.
  engine::Sequence StartTakingCorrections();
  void StopTakingCorrections() { isTakingCorrections = false; }

  // The correction a sender builds now for the current shot.
  match::PhysicsCorrection BuildCorrection(GamePlaySceneManager& sceneManager) const;
  // Applies one correction to the ball and pins of the scene.
  static void ApplyCorrection(GamePlaySceneManager& sceneManager, const match::PhysicsCorrection& correction);

  int AgreedShots() const { return agreed; }
  int DisagreedShots() const { return disagreed; }
  // The first frame (from 1) the computer bowled for the opponent.
  std::optional<int> ComputerFromFrame() const { return computerFromFrame; }

private:
  engine::Sequence SendCorrectionsSequence();
  engine::Sequence TakeCorrectionsSequence();

  float offlineMaxFrameSeconds;
  match::RemoteOpponent* opponent;
  GamePlaySceneManager* sceneManager;
  bool isSendingCorrections = false;
  bool isSendingCorrectionsWithPinsAndSweep = false;
  bool isTakingCorrections = false;
  int agreed = 0;
  int disagreed = 0;
  std::optional<int> computerFromFrame;
};
