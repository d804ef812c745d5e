// The online game's side of the bowling scene, fed through the session's message routing as the
// room service would feed it: remote releases, corrections per shot with their sequence numbers,
// shot results, changes of ball, and the computer taking over when the opponent is gone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gameplay/bowling_scene_fixture.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "online/online_versus_messages.h"
#include "online/online_versus_play.h"
#include "online/online_versus_session.h"
#include "services/multiplayer_service.h"

namespace {

class OnlineVersusPlayTest : public BowlingSceneTest {
protected:
  // Never connected: what the scene sends is refused with a log line, which these tests ignore.
  services::MultiplayerService service{services::RoomsServiceConfig{}};
  OnlineVersusSession session{service};

  void StartOnlineGame(bool isRemoteFirst) {
    Start([&](GameManager& gm) {
      gm.OnlineVersus = &session;
      gm.IsOnlineVersusRemotePlayerConnected = true;
      gm.OnlineVersusPlayOrderToken = isRemoteFirst ? 0.1f : 0.9f;
      gm.OnlineVersusRemotePlayOrderToken = isRemoteFirst ? 0.9f : 0.1f;
      gm.StartTenPinOnlineVersusGame();
    });
    ASSERT_TRUE(RunUntil([&] { return Controller().State() == GamePlaySceneManagerState::ReadyToBowl &&
                                      Controller().PlayersManager->CurrentPlayer() != nullptr &&
                                      !Manager().IsPaused; }, 5));
  }

  OnlineVersusPlay& Play() { return *dynamic_cast<OnlineVersusPlay*>(Controller().OnlineVersus); }

  void Receive(const RemoteMessage& message) { session.ProcessOnlineVersusEncodedMessage(message.Encode()); }

  static OnlineVersusPhysicsCorrectionMessage Correction(int frame, int shot, int sequence, engine::Vec3 ball) {
    OnlineVersusPhysicsCorrectionMessage m;
    m.FrameIndex = frame;
    m.ShotIndex = shot;
    m.SequenceNumber = sequence;
    m.IsBallIncluded = true;
    m.BallPosition = ball;
    m.BallRotation = {0, 0, 0, 1};
    m.BallVelocity = {0, 0, 7};
    return m;
  }

  // A straight release at the head pin from the middle of the foul line.
  void ReceiveRelease() {
    OnlineVersusBowlNotifyMessage notice;
    notice.BowlAttribute.Position = Controller().BallBody->Position();
    notice.BowlAttribute.Rotation = {0, 0, 0, 1};
    notice.BowlAttribute.Velocity = {0, 0, 7};
    Receive(notice);
  }
};

TEST_F(OnlineVersusPlayTest, CorrectionsApplyOnlyToTheirOwnRemoteShotAndEachNumberOnce) {
  StartOnlineGame(true);
  GamePlaySceneManager& c = Controller();
  ASSERT_EQ(c.PlayersManager->CurrentPlayer()->Type(), PlayerType::Remote);
  Receive(Correction(0, 0, 0, {0.1f, 0.2f, 5}));
  Receive(Correction(3, 1, 0, {0, 0.2f, 9}));    // another shot: kept for it, never applied here
  Receive(Correction(0, 0, 0, {0.3f, 0.2f, 6}));  // the same number again
  Receive(Correction(0, 0, 1, {-0.1f, 0.2f, 7}));
  ASSERT_EQ(Play().ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable.size(), 2u);
  ReceiveRelease();
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 2));

  RunSeconds(0.25);  // the first step took number 0
  EXPECT_EQ(c.lastConsumedReceivedOnlineVersusPhysicsCorrectionMessageSequenceNumber, 0);
  RunSeconds(0.2);  // the duplicate is discarded
  EXPECT_EQ(c.lastConsumedReceivedOnlineVersusPhysicsCorrectionMessageSequenceNumber, 0);
  EXPECT_EQ((Play().ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable[{0, 0}].size()), 1u);
  RunSeconds(0.2);
  EXPECT_EQ(c.lastConsumedReceivedOnlineVersusPhysicsCorrectionMessageSequenceNumber, 1);
  EXPECT_NEAR(c.BallBody->Position().x, -0.1f, 0.05f);  // the last applied state, one step on
  EXPECT_EQ((Play().ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable[{3, 1}].size()), 1u);
}

TEST_F(OnlineVersusPlayTest, ACorrectionDuringTheLocalTurnIsDropped) {
  StartOnlineGame(false);
  ASSERT_EQ(Controller().PlayersManager->CurrentPlayer()->Type(), PlayerType::Human);
  Receive(Correction(0, 0, 0, {0, 0.2f, 5}));
  EXPECT_TRUE(Play().ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable.empty());
}

TEST_F(OnlineVersusPlayTest, AChangeOfBallWaitsForTheNextRemoteTurnAndTheSendersResultIsScored) {
  StartOnlineGame(true);
  GamePlaySceneManager& c = Controller();
  ReceiveRelease();
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 2));
  OnlineVersusChangeBallMessage change;
  change.BallIndex = 1;
  Receive(change);
  RunSeconds(0.5);
  EXPECT_EQ(c.ReceivedOnlineVersusChangeBallIndices.size(), 1u);  // the ball is rolling
  // The sender read two pins; that is what both scoreboards get, whatever fell here.
  OnlineVersusShotResultMessage result;
  result.FallenPinIndices = {6, 9};
  Receive(result);
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::ReadyToBowl &&
                                    c.PlayersManager->CurrentPlayer()->CurrentShotIndex() == 1; }, 20));
  RunFrames(1);
  EXPECT_TRUE(c.ReceivedOnlineVersusChangeBallIndices.empty());
  EXPECT_EQ(c.BallRenderer->Material, c.OpponentBallMaterials[1]);
  EXPECT_EQ(c.PlayersManager->Players()[1].Frames()[0].Shots()[0]->Score, 2);
  const nlohmann::json online = nlohmann::json::parse(Play().OnlineSummaryJson());
  EXPECT_EQ(online["agreed"].get<int>() + online["disagreed"].get<int>(), 1);
}

TEST_F(OnlineVersusPlayTest, AReleaseThatComesBeforeTheGameSceneStartsIsBowledOnceItHas) {
  // The exchange completes; the other device bowls before this one has loaded its game.
  session.OnGameStartExchangeCompletedWithoutMenu = [] {};
  OnlineVersusGameStartExchangeMessage start;
  start.PlayOrderToken = 0.9f;
  Receive(start);
  OnlineVersusBowlNotifyMessage notice;
  notice.BowlAttribute.Position = {0, 0.11f, -0.5f};
  notice.BowlAttribute.Rotation = {0, 0, 0, 1};
  notice.BowlAttribute.Velocity = {0, 0, 7};
  Receive(notice);
  StartOnlineGame(true);
  EXPECT_TRUE(RunUntil([&] { return Controller().State() == GamePlaySceneManagerState::Bowled; }, 2));
}

TEST_F(OnlineVersusPlayTest, WithTheOpponentGoneTheComputerBowlsTheRemoteTurnAtOnce) {
  StartOnlineGame(true);
  Manager().IsOnlineVersusRemotePlayerConnected = false;
  // One 0.1 s wait at most, then the computer's 0.25 s pause and 0.5 s glide.
  ASSERT_TRUE(RunUntil([&] { return Controller().State() == GamePlaySceneManagerState::Bowled; }, 0.95));
  EXPECT_EQ(Manager().AIDifficulty, AIDifficulty::WorldClass);
  const nlohmann::json online = nlohmann::json::parse(Play().OnlineSummaryJson());
  EXPECT_EQ(online["computer_from_frame"], 1);
}

}  // namespace
