// A room node whose clients are spread over several ENet hosts sharing one port: the kernel
// picks each client's host, and a room whose players sit on different hosts plays as one on a
// single host does; the node's fair shares and queue caps hold over all its hosts.
#include <gtest/gtest.h>

#include <thread>

#include "rooms/rooms_test_support.h"

namespace {

using rooms_test::GreetedClients;
using rooms_test::HostileClient;
using rooms_test::PrivateRoom;
using rooms_test::PumpUntil;
using rooms_test::TestServer;
using services::RoomsClient;

const std::string HostsCall = "OnOnlineVersusEncodedMessageReceived";

// Connects clients until each of the server's hosts has one (the kernel's hash decides which host
// a client reaches); the first client found on each host, by host.
std::vector<RoomsClient*> OneClientPerHost(TestServer& server, std::size_t hosts) {
  std::vector<RoomsClient*> found(hosts, nullptr);
  std::vector<int> before(hosts, 0);
  for (int i = 0; i < 32 && std::count(found.begin(), found.end(), nullptr) > 0; ++i) {
    RoomsClient* c = server.Connect("Bowler " + std::to_string(i));
    if (c == nullptr) break;
    const std::vector<int> now = server.Server->Stats().ClientsPerHost;
    if (now.size() != hosts) break;
    for (std::size_t h = 0; h < hosts; ++h) {
      if (now[h] > before[h] && found[h] == nullptr) found[h] = c;
    }
    before = now;
  }
  return found;
}

TEST(RoomNodeHosts, PlayersOnTwoHostsMeetTalkInOrderLeaveAndHearTheShutdown) {
  auto server = std::make_unique<TestServer>(rooms::Limits{}, "", 2);
  ASSERT_TRUE(server->Server);
  const std::vector<RoomsClient*> pair = OneClientPerHost(*server, 2);
  ASSERT_TRUE(pair[0] && pair[1]) << "no client reached one of the two hosts";
  RoomsClient& ann = *pair[0];
  RoomsClient& bob = *pair[1];

  ann.JoinOrCreateRoom("Across", PrivateRoom());
  ASSERT_TRUE(PumpUntil(server->All(), [&] { return ann.IsInRoom(); }));
  bob.JoinOrCreateRoom("Across", PrivateRoom());
  ASSERT_TRUE(PumpUntil(server->All(), [&] { return bob.IsInRoom() && ann.PlayerCount() == 2; }));
  EXPECT_TRUE(ann.IsMasterClient());
  ASSERT_EQ(bob.OtherPlayers().size(), 1u);
  EXPECT_EQ(bob.OtherPlayers()[0].Nickname, ann.Nickname());

  // Both ways at once, so both hosts' threads relay to each other at the same time.
  std::vector<int> annHeard, bobHeard;
  ann.Callbacks.OnRemoteCall = [&](const std::string& m, int, const rooms::Bytes& p) {
    if (m == HostsCall) annHeard.push_back(p[0]);
  };
  bob.Callbacks.OnRemoteCall = [&](const std::string& m, int, const rooms::Bytes& p) {
    if (m == HostsCall) bobHeard.push_back(p[0]);
  };
  constexpr int Count = 100;
  for (int i = 0; i < Count; ++i) {
    rooms::Bytes payload(610, 0);
    payload[0] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(ann.SendRemoteCall(HostsCall, payload));
    ASSERT_TRUE(bob.SendRemoteCall(HostsCall, payload));
  }
  ASSERT_TRUE(PumpUntil(server->All(), [&] { return annHeard.size() == Count && bobHeard.size() == Count; }));
  for (int i = 0; i < Count; ++i) {
    EXPECT_EQ(bobHeard[i], i) << "call " << i << " out of order";
    EXPECT_EQ(annHeard[i], i) << "call " << i << " out of order";
  }

  // The master leaves: the player on the other host is told and becomes the master.
  std::string left;
  bob.Callbacks.OnPlayerLeftRoom = [&](const rooms::PlayerInfo& p) { left = p.Nickname; };
  ann.LeaveRoom();
  ASSERT_TRUE(PumpUntil(server->All(), [&] { return !left.empty() && bob.IsMasterClient(); }));
  EXPECT_EQ(left, ann.Nickname());

  // Every host's clients hear why the server closes.
  std::string annTold, bobTold;
  ann.Callbacks.OnDisconnected = [&](const std::string& why) { annTold = why; };
  bob.Callbacks.OnDisconnected = [&](const std::string& why) { bobTold = why; };
  std::thread stop([&] { server->Server.reset(); });
  const bool told = PumpUntil(server->All(), [&] { return !annTold.empty() && !bobTold.empty(); });
  stop.join();
  ASSERT_TRUE(told);
  EXPECT_EQ(ann.LastDisconnect().Detail, "the host is closing") << annTold;
  EXPECT_EQ(bob.LastDisconnect().Detail, "the host is closing") << bobTold;
}

TEST(RoomNodeHosts, APortHeldBySeveralHostsIsNotSharedWithAnotherServer) {
  TestServer first(rooms::Limits{}, "", 2);
  ASSERT_TRUE(first.Server);
  for (int hosts : {1, 2}) {
    rooms::ServerSettings settings;
    settings.Port = first.Server->Port();
    settings.Hosts = hosts;
    settings.Keys = rooms::GenerateKeyPair();
    settings.Log = [](const std::string&) {};
    std::string error;
    EXPECT_EQ(rooms::RoomServer::Start(settings, error), nullptr) << hosts << " hosts";
    EXPECT_NE(error.find("is another server there?"), std::string::npos) << error;
  }
  // The first server still serves.
  EXPECT_TRUE(first.Connect("Ann"));
}

// Sessions let go for another's sake, whichever host they sit on: the newest of the address
// holding the most when the node is full, and, past the node's queue total, the members that
// acknowledge nothing, while the players who read play on.
TEST(RoomNodeHosts, SharesAndQueueCapsHoldOverAllHosts) {
  rooms::Limits limits;
  limits.MaxClients = 7;
  limits.MessagesPerSecond = limits.MessageBurst = 1000;
  limits.MaxQueuedBytesPerClient = 10 * 1000 * 1000;  // only the node's total can fire
  limits.MaxQueuedBytes = 300 * 1000;
  TestServer server(limits, "", 3);
  ASSERT_TRUE(server.Server);
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  ann->JoinOrCreateRoom("Lane", PrivateRoom(4));
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->IsInRoom(); }));
  bob->JoinOrCreateRoom("Lane", PrivateRoom(4));
  std::vector<std::unique_ptr<HostileClient>> silent;
  for (int i = 0; i < 2; ++i) {
    silent.push_back(std::make_unique<HostileClient>(server.Server->Port(), "127.0.0.2"));
    ASSERT_TRUE(silent.back()->Greet(server.Keys.Public, "Silent " + std::to_string(i)));
    silent.back()->Send(rooms::MakeJoinNamed("Lane", PrivateRoom(4)));
    ASSERT_TRUE(silent.back()->WaitForMessage(rooms::MessageType::Joined));
  }
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->PlayerCount() == 4 && bob->PlayerCount() == 4; }));

  // Three more from 127.0.0.2 fill the node: Cat, from the players' address, takes the place of
  // the newest of them (outside a room), which may sit on any host.
  const auto mallory = GreetedClients(server.Server->Port(), server.Keys.Public, "127.0.0.2", 3);
  ASSERT_EQ(mallory.size(), 3u);
  ASSERT_TRUE(server.Connect("Cat"));
  ASSERT_TRUE(mallory[2]->WaitForDisconnect());
  EXPECT_EQ(mallory[2]->DisconnectCode(), rooms::MadeWay);
  EXPECT_EQ(server.Server->Stats().Drops.MadeWay, 1u);

  // Waves of 100 kB that Bob reads before the next: only the silent members' queues grow, and
  // past the 300 kB total both go; counting a member out of the total as it is let go keeps the
  // players who read in.
  int bobGot = 0;
  bob->Callbacks.OnRemoteCall = [&](const std::string&, int, const rooms::Bytes&) { ++bobGot; };
  for (int wave = 1; wave <= 4; ++wave) {
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ann->SendRemoteCall(HostsCall, rooms::Bytes(4000, 7)));
    ASSERT_TRUE(PumpUntil(server.All(), [&] { return bobGot == 25 * wave; })) << "wave " << wave;
  }
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return server.Server->Stats().Drops.NotReading == 2; }));
  for (auto& s : silent) {
    ASSERT_TRUE(s->WaitForDisconnect());
    EXPECT_EQ(s->DisconnectCode(), rooms::NotReading);
  }
  EXPECT_TRUE(PumpUntil(server.All(), [&] { return ann->PlayerCount() == 2 && bob->PlayerCount() == 2; }));
  EXPECT_TRUE(ann->IsConnectedAndReady() && bob->IsConnectedAndReady());
  EXPECT_EQ(server.Server->Stats().Drops.NotReading, 2u);
}

}  // namespace
