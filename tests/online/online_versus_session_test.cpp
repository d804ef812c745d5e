// The game manager's online side against a room server on a free loopback port, with a plain
// room-service client as the other device: one connect, the exchange only in a full room, the
// master closing it, token ties and the routing of messages by the active scene.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "gameplay/bowling_scene_fixture.h"
#include "engine/storage.h"
#include "online/online_versus_messages.h"
#include "online/online_versus_session.h"
#include "rooms/rooms_test_support.h"
#include "services/multiplayer_service.h"
#include "session/game_manager.h"

namespace {

class OnlineVersusSessionTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("sixtyfeet_session_" + std::to_string(::getpid()));
    engine::Storage::SetDataFolder(dir);
    auto games = std::make_unique<RecordingGamesService>();
    games->SignedIn = true;  // as "Tester", the nickname the room shows
    services::GamesService::SetInstance(std::move(games));
    GameManager::InitializeInstance();
    services::RoomsServiceConfig config;
    config.Server = "127.0.0.1:" + std::to_string(server.Server->Port());
    config.PublicKey = rooms::ToHex(server.Keys.Public);
    service = std::make_unique<services::MultiplayerService>(config, dir);
    session = std::make_unique<OnlineVersusSession>(*service);
    session->RegisterWithMultiplayerService(1);
    session->OnGameStartExchangeCompletedWithoutMenu = [this] { ++gamesStarted; };
    bob = server.Connect("Bob");
    ASSERT_NE(bob, nullptr);
    bob->Callbacks.OnRemoteCall = [this](const std::string&, int, const rooms::Bytes& bytes) {
      OnlineVersusGameStartExchangeMessage m;
      if (m.Decode(bytes)) bobReceived.push_back(m);
    };
  }

  void TearDown() override {
    session.reset();
    service.reset();
    GameManager::DestroyInstance();
    services::GamesService::SetInstance(nullptr);
    engine::Engine::Instance().Reset();
    engine::Storage::ResetForTests();
    std::filesystem::remove_all(dir);
  }

  bool PumpUntil(const std::function<bool()>& done) {
    return rooms_test::PumpUntil({&service->Client(), bob}, done);
  }

  void ConnectSession() {
    session->ConnectOnlineVersusMasterServer();
    ASSERT_TRUE(PumpUntil([&] { return session->IsConnectedAndReady(); }));
  }

  void BobSendsToken(float token) {
    OnlineVersusGameStartExchangeMessage m;
    m.PlayOrderToken = token;
    m.PreferredOilPatternIndex = 4;
    bob->SendRemoteCall(OnlineVersusSession::RemoteCallName, m.Encode());
  }

  std::filesystem::path dir;
  rooms_test::TestServer server;
  std::unique_ptr<services::MultiplayerService> service;
  std::unique_ptr<OnlineVersusSession> session;
  services::RoomsClient* bob = nullptr;
  std::vector<OnlineVersusGameStartExchangeMessage> bobReceived;
  int gamesStarted = 0;
};

TEST_F(OnlineVersusSessionTest, ASecondConnectWhileConnectedOpensNoSecondConnection) {
  ConnectSession();
  session->ConnectOnlineVersusMasterServer();
  rooms_test::PumpFor({&service->Client(), bob}, 0.2);
  EXPECT_EQ(server.Server->Stats().Clients, 2);  // Bob and this device, once
  EXPECT_TRUE(session->IsConnectedAndReady());
}

TEST_F(OnlineVersusSessionTest, TheExchangeStartsOnlyInAFullRoomAndOnlyTheMasterClosesIt) {
  ConnectSession();
  session->ConnectOnlineVersusPrivateRoom("Lane 7");
  ASSERT_TRUE(PumpUntil([&] { return service->Client().IsInRoom(); }));
  rooms_test::PumpFor({&service->Client(), bob}, 0.1);
  EXPECT_FALSE(GameManager::Instance().IsOnlineVersusRemotePlayerConnected());  // alone: no exchange
  EXPECT_FALSE(GameManager::Instance().IsOnlineVersusMatchPublic());

  bob->JoinOrCreateRoom("Lane 7", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil([&] { return !bobReceived.empty(); }));
  GameManager& gm = GameManager::Instance();
  EXPECT_TRUE(gm.IsOnlineVersusRemotePlayerConnected());
  EXPECT_EQ(gm.OnlineVersusRemotePlayerName(), "Bob");
  EXPECT_EQ(bobReceived[0].PlayOrderToken, gm.OnlineVersusPlayOrderToken());
  // The first in the room is its master and closes and hides it; Bob sees the flags.
  EXPECT_TRUE(service->Client().IsMasterClient());
  EXPECT_TRUE(PumpUntil([&] { return !bob->IsRoomOpen() && !bob->IsRoomVisible(); }));
  EXPECT_EQ(gamesStarted, 0);  // Bob has not answered yet
}

TEST_F(OnlineVersusSessionTest, EqualTokensAreDrawnAgainAndOnlyADifferentTokenStartsTheGame) {
  ConnectSession();
  bob->JoinOrCreateRoom("Tie", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil([&] { return bob->IsInRoom(); }));
  session->ConnectOnlineVersusPrivateRoom("Tie");
  ASSERT_TRUE(PumpUntil([&] { return bobReceived.size() == 1; }));
  GameManager& gm = GameManager::Instance();
  const float first = gm.OnlineVersusPlayOrderToken();

  BobSendsToken(first);
  ASSERT_TRUE(PumpUntil([&] { return bobReceived.size() == 2; }));
  EXPECT_NE(gm.OnlineVersusPlayOrderToken(), first);
  EXPECT_EQ(bobReceived[1].PlayOrderToken, gm.OnlineVersusPlayOrderToken());
  EXPECT_EQ(gamesStarted, 0);

  BobSendsToken(gm.OnlineVersusPlayOrderToken() > 0.5f ? 0.25f : 0.75f);
  ASSERT_TRUE(PumpUntil([&] { return gamesStarted == 1; }));
  EXPECT_EQ(gm.OnlineVersusRemotePlayerPreferredOilPatternIndex(), 4);
}

TEST_F(OnlineVersusSessionTest, ThePublicRoomIsFoundByItsRoomTypeAndTheOtherLeavingIsNoticed) {
  ConnectSession();
  // A private room is never a public seeker's match.
  bob->JoinOrCreateRoom("Private", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil([&] { return bob->IsInRoom(); }));
  session->ConnectOnlineVersusPublicRoom();
  ASSERT_TRUE(PumpUntil([&] { return service->Client().IsInRoom(); }));
  EXPECT_NE(service->Client().RoomName(), "Private");
  EXPECT_TRUE(GameManager::Instance().IsOnlineVersusMatchPublic());

  bob->LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return !bob->IsInRoom(); }));
  bob->JoinRandomRoom({{"RoomType", "OnlineVersusPublic"}}, 2, rooms_test::PublicRoom());
  // The room tells the session of Bob before Bob's own client hears it has joined; a leave asked
  // for before that is not sent, so Bob leaves once his client knows he is in.
  ASSERT_TRUE(PumpUntil([&] { return GameManager::Instance().IsOnlineVersusRemotePlayerConnected() && bob->IsInRoom(); }));
  bob->LeaveRoom();
  EXPECT_TRUE(PumpUntil([&] { return !GameManager::Instance().IsOnlineVersusRemotePlayerConnected(); }));
}

TEST_F(OnlineVersusSessionTest, OutsideAGameOnlyTheGameStartIsTakenAndBrokenBytesAreDropped) {
  // No game scene: a bowl notice has nowhere to go, and bytes of no known type decode to nothing.
  OnlineVersusBowlNotifyMessage notice;
  session->ProcessOnlineVersusEncodedMessage(notice.Encode());
  session->ProcessOnlineVersusEncodedMessage(std::vector<std::uint8_t>{9, 0, 0, 0, 1});
  session->ProcessOnlineVersusEncodedMessage(std::vector<std::uint8_t>{1});
  OnlineVersusGameStartExchangeMessage start;
  start.PlayOrderToken = 0.5f;
  start.BallAppearanceIndex = 3;
  session->ProcessOnlineVersusEncodedMessage(start.Encode());
  EXPECT_EQ(GameManager::Instance().OnlineVersusRemoteBallAppearanceIndex(), 3);
  EXPECT_EQ(gamesStarted, 1);
}

}  // namespace
