// Two sixtyfeet-rooms nodes and one redis-server on loopback, all started here: clients of
// different nodes meet in a private and a public room (the second node redirects to the
// first), a waiting public room is never given to a third player, and when a node is killed its
// directory entries lapse and new rooms go to the other node. A hung Redis costs new rooms only.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include "rooms/rooms_program.h"
#include "rooms/rooms_test_support.h"

namespace {

using rooms_test::PumpUntil;
using rooms_test::RoomsProgram;

// A private redis-server on a free port, gone with the object.
class RedisServer {
public:
  RedisServer() : port(rooms_test::FreePort(SOCK_STREAM)) {
    pid = ::fork();
    if (pid == 0) {
      const std::string p = std::to_string(port);
      ::execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
               "--appendonly", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 300 && !isReady; ++i) {
      redisContext* c = redisConnect("127.0.0.1", port);
      if (c != nullptr && c->err == 0) {
        auto* reply = static_cast<redisReply*>(redisCommand(c, "PING"));
        isReady = reply != nullptr && reply->type == REDIS_REPLY_STATUS;
        if (reply != nullptr) freeReplyObject(reply);
      }
      if (c != nullptr) redisFree(c);
      if (!isReady) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~RedisServer() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port); }
  // Hangs it (its socket stays open and takes every request, answering none), and lets it go on.
  void Hang() { ::kill(pid, SIGSTOP); }
  void Resume() { ::kill(pid, SIGCONT); }
  bool isReady = false;

private:
  std::uint16_t port;
  pid_t pid = 0;
};

struct NodeClient {
  explicit NodeClient(const RoomsProgram& node, const rooms::PublicKey& key, const std::string& nickname) {
    client.SetNickname(nickname);
    services::RoomsConnectSettings settings;
    settings.Server = {"127.0.0.1", node.Port(), key};
    client.Connect(settings);
    isReady = PumpUntil({&client}, [&] { return client.IsConnectedAndReady(); });
  }
  services::RoomsClient client;
  bool isReady = false;
};

TEST(RoomDirectory, NodesShareRoomsAndTheLobbyAndAKilledNodesRoomsLapse) {
  RedisServer redis;
  ASSERT_TRUE(redis.isReady) << "redis-server did not start (scripts/install-deps installs it)";
  const std::string options = "--redis " + redis.Address() + " --directory-seconds 1 --stats-seconds 0";
  auto nodeA = std::make_unique<RoomsProgram>(options);
  ASSERT_TRUE(nodeA->IsRunning()) << nodeA->Log();
  // One service, one key: the second node uses the first one's key file.
  RoomsProgram nodeB(options + " --key-file '" + nodeA->KeyFile() + "'");
  ASSERT_TRUE(nodeB.IsRunning()) << nodeB.Log();
  const rooms::PublicKey key = nodeA->PublicKey();
  ASSERT_EQ(nodeB.PublicKey(), key);

  // Private: Ann makes "Lane 9" on A; Bob asks B for it and is sent to A.
  NodeClient ann(*nodeA, key, "Ann"), bob(nodeB, key, "Bob");
  ASSERT_TRUE(ann.isReady && bob.isReady);
  ann.client.JoinOrCreateRoom("Lane 9", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil({&ann.client}, [&] { return ann.client.IsInRoom(); }));
  bob.client.JoinOrCreateRoom("Lane 9", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil({&ann.client, &bob.client}, [&] { return bob.client.IsInRoom() && ann.client.PlayerCount() == 2; }));
  EXPECT_EQ(bob.client.OtherPlayers().at(0).Nickname, "Ann");
  EXPECT_NE(nodeB.Log().find("redirect client"), std::string::npos);
  bob.client.SendRemoteCall("OnOnlineVersusEncodedMessageReceived", {4, 0, 0, 0});
  int calls = 0;
  ann.client.Callbacks.OnRemoteCall = [&](const std::string&, int, const rooms::Bytes&) { ++calls; };
  ASSERT_TRUE(PumpUntil({&ann.client, &bob.client}, [&] { return calls == 1; }));

  // Public: Cat waits on A; Dan, seeking on B, is given Cat's room; Eve, seeking next, is not.
  const rooms::RoomOptions pub = rooms_test::PublicRoom();
  NodeClient cat(*nodeA, key, "Cat"), dan(nodeB, key, "Dan"), eve(nodeB, key, "Eve");
  ASSERT_TRUE(cat.isReady && dan.isReady && eve.isReady);
  cat.client.JoinRandomRoom(pub.CustomProperties, 2, pub);
  ASSERT_TRUE(PumpUntil({&cat.client}, [&] { return cat.client.IsInRoom(); }));
  dan.client.JoinRandomRoom(pub.CustomProperties, 2, pub);
  ASSERT_TRUE(PumpUntil({&cat.client, &dan.client}, [&] { return dan.client.IsInRoom() && cat.client.PlayerCount() == 2; }));
  EXPECT_EQ(dan.client.RoomName(), cat.client.RoomName());
  eve.client.JoinRandomRoom(pub.CustomProperties, 2, pub);
  ASSERT_TRUE(PumpUntil({&eve.client}, [&] { return eve.client.IsInRoom(); }));
  EXPECT_NE(eve.client.RoomName(), cat.client.RoomName());
  EXPECT_EQ(eve.client.PlayerCount(), 1);
  EXPECT_EQ(cat.client.PlayerCount(), 2);

  // Kill A without a word: once its entries lapse, "Lane 9" and new rooms are B's.
  const std::string aLog = nodeA->Log();
  nodeA->Kill(SIGKILL);
  nodeA.reset();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  NodeClient fay(nodeB, key, "Fay");
  ASSERT_TRUE(fay.isReady);
  fay.client.JoinOrCreateRoom("Lane 9", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil({&fay.client}, [&] { return fay.client.IsInRoom(); }));
  EXPECT_EQ(fay.client.PlayerCount(), 1);
  EXPECT_NE(nodeB.Log().find("\"Fay\" room \"Lane 9\" actor 1 (created)"), std::string::npos) << nodeB.Log();
}

TEST(RoomDirectory, AHungRedisCostsNewRoomsButNeverTheRelayingOfRoomsInPlay) {
  RedisServer redis;
  ASSERT_TRUE(redis.isReady) << "redis-server did not start (scripts/install-deps installs it)";
  rooms_test::TestServer server({}, redis.Address());  // a Redis call may take 0.5 s
  ASSERT_TRUE(server.Server);
  services::RoomsClient* ann = server.Connect("Ann");
  services::RoomsClient* bob = server.Connect("Bob");
  services::RoomsClient* cat = server.Connect("Cat");
  ASSERT_TRUE(ann && bob && cat);
  ann->JoinOrCreateRoom("Lane 1", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->IsInRoom(); }));
  bob->JoinOrCreateRoom("Lane 1", rooms_test::PrivateRoom());
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->PlayerCount() == 2; }));
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> sentAt;
  double slowestMs = 0;
  int got = 0;
  bob->Callbacks.OnRemoteCall = [&](const std::string&, int, const rooms::Bytes& payload) {
    const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - sentAt.at(payload.at(0))).count();
    slowestMs = std::max(slowestMs, ms);
    ++got;
  };
  std::vector<int> catFailures;
  cat->Callbacks.OnJoinRoomFailed = [&](int code, const std::string&) { catFailures.push_back(code); };

  // Two and a half seconds of play with Redis hung: heartbeats fall due and time out meanwhile,
  // and Cat's new room needs the directory.
  redis.Hang();
  cat->JoinOrCreateRoom("Lane 2", rooms_test::PrivateRoom());
  constexpr int Calls = 50;
  for (int i = 0; i < Calls; ++i) {
    sentAt.push_back(Clock::now());
    ann->SendRemoteCall("OnOnlineVersusEncodedMessageReceived", {static_cast<std::uint8_t>(i)});
    rooms_test::PumpFor(server.All(), 0.05);
  }
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return got == Calls; }));
  // The old directory call on the loop held each heartbeat's round for its whole time-out.
  EXPECT_LT(slowestMs, 300) << "a call waited on the hung Redis";
  ASSERT_EQ(catFailures, std::vector<int>{static_cast<int>(rooms::JoinFailure::ServiceFull)});

  // Once Redis answers again, so does the directory.
  redis.Resume();
  ASSERT_TRUE(PumpUntil(server.All(), [&] {
    if (!cat->IsInRoom() && catFailures.size() < 20 && server.Server->Stats().Rooms == 1) {
      cat->JoinOrCreateRoom("Lane 2", rooms_test::PrivateRoom());
      rooms_test::PumpFor(server.All(), 0.3);
    }
    return cat->IsInRoom();
  }, 8));
}

}  // namespace
