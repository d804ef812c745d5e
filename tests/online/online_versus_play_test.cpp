// The online game's side of the bowling scene, fed through the session's message routing as the
// room service would feed it: remote releases, corrections per shot with their sequence numbers,
// shot results, changes of ball, and the computer taking over when the opponent is gone; and,
// in a real room with the bowler, the wait for a remote shot's result.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "gameplay/bowling_scene_fixture.h"
#include "engine/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/text_widget.h"
#include "engine/render/mesh_renderer.h"
#include "online/online_versus_messages.h"
#include "gameplay/online_versus_play.h"
#include "online/online_versus_session.h"
#include "rooms/rooms_test_support.h"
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
      gm.SetIsOnlineVersusRemotePlayerConnected(true);
      gm.SetOnlineVersusPlayOrderToken(isRemoteFirst ? 0.1f : 0.9f);
      gm.SetOnlineVersusRemotePlayOrderToken(isRemoteFirst ? 0.9f : 0.1f);
      gm.StartTenPinOnlineVersusGame();
    });
    ASSERT_TRUE(RunUntil([&] { return Controller().State() == GamePlaySceneManagerState::ReadyToBowl &&
                                      Controller().PlayersManager->CurrentPlayer() != nullptr &&
                                      !Manager().IsPaused; }, 5));
  }

  OnlineVersusPlay& Play() { return *Controller().OnlineVersus; }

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
  void ReceiveRelease() { ReceiveReleaseAt(Controller().BallBody->Position()); }
  void ReceiveReleaseAt(engine::Vec3 position) {
    OnlineVersusBowlNotifyMessage notice;
    notice.BowlAttribute.Position = position;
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
  ASSERT_EQ(session.QueuedCorrectionShots(), 2u);
  ReceiveRelease();
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 2));

  RunSeconds(0.25);  // the first step took number 0
  EXPECT_EQ(session.LastTakenCorrectionSequenceNumber(), 0);
  RunSeconds(0.2);  // the duplicate is discarded
  EXPECT_EQ(session.LastTakenCorrectionSequenceNumber(), 0);
  EXPECT_EQ(session.QueuedCorrections(0, 0), 1u);
  RunSeconds(0.2);
  EXPECT_EQ(session.LastTakenCorrectionSequenceNumber(), 1);
  EXPECT_NEAR(c.BallBody->Position().x, -0.1f, 0.05f);  // the last applied state, one step on
  EXPECT_EQ(session.QueuedCorrections(3, 1), 1u);
}

TEST_F(OnlineVersusPlayTest, ACorrectionDuringTheLocalTurnIsDropped) {
  StartOnlineGame(false);
  ASSERT_EQ(Controller().PlayersManager->CurrentPlayer()->Type(), PlayerType::Human);
  Receive(Correction(0, 0, 0, {0, 0.2f, 5}));
  EXPECT_EQ(session.QueuedCorrectionShots(), 0u);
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
  EXPECT_EQ(session.QueuedChangeBalls(), 1u);  // the ball is rolling
  // The sender read two pins; that is what both scoreboards get, whatever fell here.
  OnlineVersusShotResultMessage result;
  result.FallenPinIndices = {6, 9};
  Receive(result);
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::ReadyToBowl &&
                                    c.PlayersManager->CurrentPlayer()->CurrentShotIndex() == 1; }, 20));
  RunFrames(1);
  EXPECT_EQ(session.QueuedChangeBalls(), 0u);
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

TEST_F(OnlineVersusPlayTest, ABowlNoticeInTheMenuIsDroppedAndAGameStartDuringPlayIsOnlyStored) {
  Start([&](GameManager& gm) {
    gm.OnlineVersus = &session;
    gm.SetIsOnlineVersusRemotePlayerConnected(true);
    gm.SetOnlineVersusPlayOrderToken(0.1f);
    engine::Engine::Instance().LoadScene(SceneNames::MainMenu);
  });
  RunSeconds(0.5);
  ASSERT_EQ(Manager().ActiveSceneManager->Kind(), SceneManagerKind::MainMenu);
  ReceiveReleaseAt({0, 0.11f, -0.5f});  // nowhere to go: dropped
  OnlineVersusGameStartExchangeMessage start;
  start.PlayOrderToken = 0.9f;
  Receive(start);  // the menu starts the game; the opponent bowls first
  ASSERT_TRUE(RunUntil([&] { return Manager().ActiveSceneManager->Kind() == SceneManagerKind::BowlingGame &&
                                    Controller().State() == GamePlaySceneManagerState::ReadyToBowl &&
                                    Controller().PlayersManager->CurrentPlayer() != nullptr; }, 10));
  GamePlaySceneManager& c = Controller();
  ASSERT_EQ(c.PlayersManager->CurrentPlayer()->Type(), PlayerType::Remote);
  RunSeconds(2);
  EXPECT_EQ(c.State(), GamePlaySceneManagerState::ReadyToBowl);  // the menu's notice was not bowled

  // A second game start during play: its data are kept, nothing restarts, and what follows is
  // still delivered to the game.
  start.PlayOrderToken = 0.3f;
  start.BallAppearanceIndex = 2;
  start.PreferredOilPatternIndex = 5;
  Receive(start);
  EXPECT_EQ(Manager().OnlineVersusRemoteBallAppearanceIndex(), 2);
  EXPECT_EQ(Manager().OnlineVersusRemotePlayerPreferredOilPatternIndex(), 5);
  RunFrames(2);
  EXPECT_EQ(&Controller(), &c);
  EXPECT_EQ(c.State(), GamePlaySceneManagerState::ReadyToBowl);
  Receive(Correction(0, 0, 0, {0, 0.2f, 5}));
  EXPECT_EQ(session.QueuedCorrectionShots(), 1u);
  ReceiveReleaseAt(c.BallBody->Position());
  EXPECT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 2));
}

TEST_F(OnlineVersusPlayTest, WithoutAConnectionAMissingResultTimesOutAndTheComputerBowlsTheShotAgain) {
  StartOnlineGame(true);
  GamePlaySceneManager& c = Controller();
  ReceiveRelease();
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 2));
  // Never connected, so nothing can be on its way: the 20 waits run out after the read.
  ASSERT_TRUE(RunUntil([&] { return !Manager().IsOnlineVersusRemotePlayerConnected(); }, 20));
  EXPECT_FALSE(c.PlayersManager->Players()[1].Frames()[0].Shots()[0].has_value());  // not scored
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 2));
  EXPECT_EQ(c.PlayersManager->CurrentPlayer()->CurrentShotIndex(), 0);  // the same shot, by the computer
  EXPECT_EQ(nlohmann::json::parse(Play().OnlineSummaryJson())["computer_from_frame"], 1);
}

TEST_F(OnlineVersusPlayTest, WithTheOpponentGoneTheComputerBowlsTheRemoteTurnAtOnce) {
  StartOnlineGame(true);
  Manager().SetIsOnlineVersusRemotePlayerConnected(false);
  // One 0.1 s wait at most, then the computer's 0.25 s pause and 0.5 s glide.
  ASSERT_TRUE(RunUntil([&] { return Controller().State() == GamePlaySceneManagerState::Bowled; }, 0.95));
  EXPECT_EQ(Manager().AIDifficulty, AIDifficulty::WorldClass);
  const nlohmann::json online = nlohmann::json::parse(Play().OnlineSummaryJson());
  EXPECT_EQ(online["computer_from_frame"], 1);
}

// This device and the remote bowler ("Bob", a plain room-service client) in one room of a real
// server on loopback; the network runs in real time, the game in simulated frames.
class OnlineVersusResultWaitTest : public BowlingSceneTest {
protected:
  void SetUp() override {
    BowlingSceneTest::SetUp();
    games->SignedIn = true;
    bob = server.Connect("Bob");
    ASSERT_NE(bob, nullptr);
  }

  // Both in the room, Bob to bowl first; his release is bowled here unless told otherwise.
  void MeetAndStart(bool isReleased = true) {
    Start([&](GameManager& gm) {
      session.RegisterWithMultiplayerService(1);
      session.ConnectOnlineVersusMasterServer();
      ASSERT_TRUE(rooms_test::PumpUntil({&service.Client(), bob}, [&] { return session.IsConnectedAndReady(); }));
      session.ConnectOnlineVersusPrivateRoom("Lane 3");
      ASSERT_TRUE(rooms_test::PumpUntil({&service.Client(), bob}, [&] { return service.Client().IsInRoom(); }));
      bob->JoinOrCreateRoom("Lane 3", rooms_test::PrivateRoom());
      ASSERT_TRUE(rooms_test::PumpUntil({&service.Client(), bob}, [&] { return gm.IsOnlineVersusRemotePlayerConnected(); }));
      gm.OnlineVersus = &session;
      gm.SetOnlineVersusPlayOrderToken(0.1f);
      gm.SetOnlineVersusRemotePlayOrderToken(0.9f);
      gm.StartTenPinOnlineVersusGame();
    });
    ASSERT_TRUE(PumpFrames([&] { return Controller().State() == GamePlaySceneManagerState::ReadyToBowl &&
                                        Controller().PlayersManager->CurrentPlayer() != nullptr && !Manager().IsPaused; },
                           5));
    if (!isReleased) return;
    OnlineVersusBowlNotifyMessage notice;
    notice.BowlAttribute.Position = Controller().BallBody->Position();
    notice.BowlAttribute.Rotation = {0, 0, 0, 1};
    notice.BowlAttribute.Velocity = {0, 0, 7};
    session.ProcessOnlineVersusEncodedMessage(notice.Encode());
    ASSERT_TRUE(PumpFrames([&] { return Controller().State() == GamePlaySceneManagerState::Bowled; }, 2));
  }

  // Simulated frames, each taking what the network brought; false when done() did not hold
  // within the simulated seconds.
  bool PumpFrames(const std::function<bool()>& done, double seconds) {
    return RunUntil([&] {
      service.Client().Dispatch();
      bob->Dispatch();
      return done();
    }, seconds);
  }
  // Real time, a few frames at a time, until done() or the wall-clock seconds.
  bool PumpUntilReal(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      PumpFrames([] { return false; }, 0.05);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  bool IsFirstRemoteShotScored() {
    return Controller().PlayersManager->Players()[1].Frames()[0].Shots()[0].has_value();
  }
  nlohmann::json Online() {
    return nlohmann::json::parse(Controller().OnlineVersus->OnlineSummaryJson());
  }

  rooms_test::TestServer server;
  services::MultiplayerService service{[this] {
    services::RoomsServiceConfig config;
    config.Server = "127.0.0.1:" + std::to_string(server.Server->Port());
    config.PublicKey = rooms::ToHex(server.Keys.Public);
    return config;
  }()};
  OnlineVersusSession session{service};
  services::RoomsClient* bob = nullptr;
};

TEST_F(OnlineVersusResultWaitTest, ALateResultIsAwaitedWhileTheBowlerIsInTheRoomAndIsScored) {
  MeetAndStart();
  // Far past the 20 waits after the read: the result may still be on its way.
  PumpFrames([] { return false; }, 20);
  EXPECT_FALSE(IsFirstRemoteShotScored());
  EXPECT_TRUE(Manager().IsOnlineVersusRemotePlayerConnected());
  EXPECT_TRUE(service.Client().IsInRoom());
  engine::LogCapture log;
  OnlineVersusShotResultMessage result;
  result.FallenPinIndices = {6, 9};
  bob->SendRemoteCall(OnlineVersusSession::RemoteCallName, result.Encode());
  ASSERT_TRUE(PumpUntilReal([&] { return IsFirstRemoteShotScored(); }, 5));
  EXPECT_EQ(Controller().PlayersManager->Players()[1].Frames()[0].Shots()[0]->Score, 2);
  EXPECT_TRUE(Online()["computer_from_frame"].is_null());
  EXPECT_TRUE(log.Contains("s after this device had read its pins."));
}

TEST_F(OnlineVersusResultWaitTest, ABowlerWhoLeavesWithoutItsResultLeavesThisDevicesReading) {
  MeetAndStart();
  PumpFrames([] { return false; }, 12);
  ASSERT_FALSE(IsFirstRemoteShotScored());
  bob->LeaveRoom();
  EXPECT_TRUE(PumpUntilReal([&] { return IsFirstRemoteShotScored(); }, 5));
  EXPECT_TRUE(service.Client().IsConnectedAndReady());  // only the opponent left
  const nlohmann::json online = Online();
  EXPECT_EQ(online["agreed"].get<int>() + online["disagreed"].get<int>(), 0);  // no sender's result
}

TEST_F(OnlineVersusResultWaitTest, ABowlerWhoStaysButNeverSendsItsResultTimesOutAfterAShotClock) {
  MeetAndStart();
  // The read comes a few seconds after the release; 30 s after it, still waiting.
  PumpFrames([] { return false; }, 30);
  EXPECT_TRUE(Manager().IsOnlineVersusRemotePlayerConnected());
  EXPECT_TRUE(PumpFrames([&] { return !Manager().IsOnlineVersusRemotePlayerConnected(); }, 15));
  EXPECT_FALSE(service.Client().IsConnected());
  EXPECT_FALSE(IsFirstRemoteShotScored());
  ASSERT_TRUE(PumpFrames([&] { return Controller().State() == GamePlaySceneManagerState::Bowled; }, 2));
  EXPECT_EQ(Online()["computer_from_frame"], 1);
}

TEST_F(OnlineVersusResultWaitTest, ForARemoteTurnTheBowlersOwnClockDecidesWhileItIsInTheRoom) {
  MeetAndStart(false);
  GamePlaySceneManager& c = Controller();
  PumpFrames([] { return false; }, 35);
  EXPECT_EQ(c.OpponentStatusText->Text, "Shot Clock: 0");
  EXPECT_TRUE(service.Client().IsInRoom());  // Bob's device has not given up his turn yet
  EXPECT_EQ(c.State(), GamePlaySceneManagerState::ReadyToBowl);
  bob->LeaveRoom();  // as his device does when his clock runs out
  EXPECT_TRUE(PumpUntilReal([&] { return c.State() == GamePlaySceneManagerState::Bowled; }, 5));
  EXPECT_EQ(Online()["computer_from_frame"], 1);
  EXPECT_TRUE(c.IsOnlineVersusGameResultCounts());
}

TEST_F(OnlineVersusResultWaitTest, ARemoteTurnThatNeitherEndsNorLeavesRunsOutAfterTwoClocks) {
  MeetAndStart(false);
  PumpFrames([] { return false; }, 55);
  EXPECT_TRUE(service.Client().IsInRoom());
  EXPECT_TRUE(PumpFrames([&] { return !service.Client().IsConnected(); }, 10));
  EXPECT_TRUE(PumpFrames([&] { return Controller().State() == GamePlaySceneManagerState::Bowled; }, 2));
  EXPECT_TRUE(Controller().IsOnlineVersusGameResultCounts());
}

}  // namespace
