// What an online game adds to the bowling scene controller: the messages it sends to the other
// device, the remote player's turn and the physics corrections. Online play implements it; a
// scene without one plays no remote turns over the network (see GamePlaySceneManager).
#pragma once
#include <string>
#include <vector>

#include "control/bowl_attribute.h"
#include "engine/sequence.h"

class GamePlaySceneManager;
class OnlineVersusPhysicsCorrectionMessage;

// A shot result received from the other device: the pins its bowler's ball felled.
struct OnlineVersusShotResult {
  int FrameIndex = 0;
  int ShotIndex = 0;
  std::vector<int> FallenPinIndices;
};

class OnlineVersusTurns {
public:
  virtual ~OnlineVersusTurns() = default;

  // Leaves the multiplayer service's room (the game manager's DisconnectOnlineVersusMasterServer).
  virtual void DisconnectOnlineVersusMasterServer() = 0;
  virtual void SendBowlNotify(const BowlAttribute& attribute) = 0;
  virtual void SendShotResult(const OnlineVersusShotResult& result) = 0;
  virtual void SendChangeBall(int ballIndex) = 0;

  // This device is connected to the room service and still in the game's room, so what the
  // other device has sent may still arrive.
  virtual bool IsInOnlineVersusRoom() const = 0;

  // Received from the other device while this scene is active.
  virtual void OnOnlineVersusBowlNotifyMessageReceived(const BowlAttribute& attribute) = 0;
  virtual void OnOnlineVersusPhysicsCorrectionMessageReceived(const OnlineVersusPhysicsCorrectionMessage& message) = 0;
  // Start of every game: the received bowl notices and corrections are emptied.
  virtual void ClearQueues() = 0;
  // The game has started (its queues are empty): messages that came early may now be delivered.
  virtual void OnGameStarted() = 0;
  // A remote shot: the pins this device's own simulation felled against the sender's result.
  virtual void OnRemoteShotJudged(const std::vector<int>& ownFallenPins, const std::vector<int>& senderFallenPins) = 0;
  // The game's online figures for its summary line, as a JSON object.
  virtual std::string OnlineSummaryJson() const = 0;

  // The remote player's turn: glides the ball to the received release and bowls it.
  virtual engine::Sequence BowlWithRemoteBowlAttributeSequence(GamePlaySceneManager& sceneManager) = 0;
  // Started by OnBallBowled for the local human's ball (sending) and the remote ball (applying).
  virtual engine::Sequence SendOnlineVersusPhysicsCorrectionMessagesSequence(GamePlaySceneManager& sceneManager) = 0;
  virtual engine::Sequence ConsumeReceivedOnlineVersusPhysicsCorrectionMessagesSequence(
      GamePlaySceneManager& sceneManager) = 0;
};
