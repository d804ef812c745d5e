// An online game's part of the bowling scene: sends the local bowler's release, corrections and
// results through the session, bowls the remote player's received releases, applies the remote
// bowler's corrections shot by shot, and hands a remote turn to the computer once the other
// player is gone. It also judges each remote shot with this device's own simulation and counts
// how often its fallen pins agree with the sender's.
#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gameplay/online_versus_turns.h"
#include "online/online_versus_messages.h"

class OnlineVersusSession;

class OnlineVersusPlay final : public OnlineVersusTurns {
public:
  static constexpr float CorrectionStepSeconds = 0.2f;
  static constexpr float BowlNotifyWaitSeconds = 0.1f;

  // FrameIndex, ShotIndex of the shot a queue of corrections belongs to.
  using ReceivedOnlineVersusPhysicsCorrectionMessageQueueTableKey = std::pair<int, int>;

  // The other device plays on its own clock, so a slow frame here (a busy machine, software
  // rendering) is caught up in full for this long, rather than letting this game fall behind.
  static constexpr float OnlineMaxFrameSeconds = 2.0f;

  OnlineVersusPlay(OnlineVersusSession& session, GamePlaySceneManager& sceneManager);
  ~OnlineVersusPlay() override;
  OnlineVersusPlay(const OnlineVersusPlay&) = delete;
  OnlineVersusPlay& operator=(const OnlineVersusPlay&) = delete;

  std::deque<BowlAttribute> OnlineVersusBowlNotifyMessageQueue;
  std::map<ReceivedOnlineVersusPhysicsCorrectionMessageQueueTableKey, std::deque<OnlineVersusPhysicsCorrectionMessage>>
      ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable;

  // OnlineVersusTurns
  void DisconnectOnlineVersusMasterServer() override;
  void SendBowlNotify(const BowlAttribute& attribute) override;
  void SendShotResult(const OnlineVersusShotResult& result) override;
  void SendChangeBall(int ballIndex) override;
  bool IsInOnlineVersusRoom() const override;
  void OnOnlineVersusBowlNotifyMessageReceived(const BowlAttribute& attribute) override;
  void OnOnlineVersusPhysicsCorrectionMessageReceived(const OnlineVersusPhysicsCorrectionMessage& message) override;
  void ClearQueues() override;
  void OnGameStarted() override;
  void OnRemoteShotJudged(const std::vector<int>& ownFallenPins, const std::vector<int>& senderFallenPins) override;
  std::string OnlineSummaryJson() const override;
  engine::Sequence BowlWithRemoteBowlAttributeSequence(GamePlaySceneManager& sceneManager) override;
  engine::Sequence SendOnlineVersusPhysicsCorrectionMessagesSequence(GamePlaySceneManager& sceneManager) override;
  engine::Sequence ConsumeReceivedOnlineVersusPhysicsCorrectionMessagesSequence(
      GamePlaySceneManager& sceneManager) override;

  // The correction a sender builds now for the current shot (numbered by the scene's counter).
  OnlineVersusPhysicsCorrectionMessage BuildCorrection(GamePlaySceneManager& sceneManager);
  // Applies one correction to the ball and pins of the scene.
  static void ApplyCorrection(GamePlaySceneManager& sceneManager, const OnlineVersusPhysicsCorrectionMessage& message);

  int AgreedShots() const { return agreed; }
  int DisagreedShots() const { return disagreed; }
  // The first frame (from 1) the computer bowled for the opponent.
  std::optional<int> ComputerFromFrame() const { return computerFromFrame; }

private:
  float offlineMaxFrameSeconds;
  OnlineVersusSession* session;
  GamePlaySceneManager* sceneManager;
  int agreed = 0;
  int disagreed = 0;
  std::optional<int> computerFromFrame;
};
