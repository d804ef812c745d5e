// A room server's fair shares and bounds against one hostile address: its share of sessions
// (with the reason told), making way when full, a member that does not read, and each flood kind.
#include <gtest/gtest.h>

#include "rooms/rooms_test_support.h"

namespace {

using rooms_test::GreetedClients;
using rooms_test::HostileClient;
using rooms_test::PrivateRoom;
using rooms_test::PumpUntil;
using rooms_test::TestServer;
using services::RoomsClient;

const std::string LimitsCall = "OnOnlineVersusEncodedMessageReceived";

TEST(RoomServerLimits, AnAddressPastItsShareIsRefusedAndToldWhy) {
  rooms::Limits limits;
  limits.MaxSessionsPerAddress = 2;
  TestServer server(limits);
  ASSERT_TRUE(server.Connect("Ann") && server.Connect("Bob"));
  std::string why;
  RoomsClient* cat = server.StartConnect("Cat", [&](RoomsClient& c) {
    c.Callbacks.OnDisconnected = [&](const std::string& reason) { why = reason; };
  });
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return !why.empty(); }));
  // The server's own words, inside the line the player is shown.
  EXPECT_EQ(cat->LastDisconnect().Detail, "too many connections from your address (2)") << why;
  EXPECT_FALSE(cat->IsConnectedAndReady());
  // Another address has its own share.
  HostileClient dan(server.Server->Port(), "127.0.0.2");
  EXPECT_TRUE(dan.Greet(server.Keys.Public, "Dan"));
  EXPECT_EQ(server.Server->Stats().Drops.Refused, 1u);
}

TEST(RoomServerLimits, WhenFullTheAddressHoldingTheMostMakesWayNewestFirst) {
  rooms::Limits limits;
  limits.MaxClients = 4;
  TestServer server(limits);
  const auto mallory = GreetedClients(server.Server->Port(), server.Keys.Public, "127.0.0.2", 4);
  ASSERT_EQ(mallory.size(), 4u);
  ASSERT_TRUE(server.Connect("Ann"));
  EXPECT_TRUE(mallory[3]->WaitForDisconnect());
  EXPECT_EQ(mallory[3]->DisconnectCode(), rooms::MadeWay);
  // Three against one: the next newcomer from Ann's address still takes one of Mallory's.
  ASSERT_TRUE(server.Connect("Bob"));
  EXPECT_TRUE(mallory[2]->WaitForDisconnect());
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(mallory[i]->WaitForDisconnect(0.2)) << "Mallory " << i;
  // Two and two: nobody holds more than a fair part, so the next is refused, and told why.
  std::string why;
  RoomsClient* cat = server.StartConnect("Cat", [&](RoomsClient& c) {
    c.Callbacks.OnDisconnected = [&](const std::string& reason) { why = reason; };
  });
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return !why.empty(); }));
  EXPECT_EQ(cat->LastDisconnect().Detail, "the server is full (4 players)") << why;
  EXPECT_EQ(server.Server->Stats().Drops.MadeWay, 2u);
}

TEST(RoomServerLimits, AMemberThatDoesNotReadIsDroppedAndTheRoomPlaysOn) {
  rooms::Limits limits;
  limits.MaxQueuedBytesPerClient = 200 * 1000;
  limits.MessagesPerSecond = limits.MessageBurst = 1000;
  TestServer server(limits);
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  ann->JoinOrCreateRoom("Lane", PrivateRoom(3));
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->IsInRoom(); }));
  bob->JoinOrCreateRoom("Lane", PrivateRoom(3));
  HostileClient silent(server.Server->Port(), "127.0.0.2");
  ASSERT_TRUE(silent.Greet(server.Keys.Public, "Silent"));
  silent.Send(rooms::MakeJoinNamed("Lane", PrivateRoom(3)));
  ASSERT_TRUE(silent.WaitForMessage(rooms::MessageType::Joined));
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->PlayerCount() == 3 && bob->PlayerCount() == 3; }));
  // From here the silent member's host is never serviced: nothing it is sent is acknowledged.
  int bobGot = 0;
  bob->Callbacks.OnRemoteCall = [&](const std::string&, int, const rooms::Bytes&) { ++bobGot; };
  // Waves of 100 kB that Bob reads before the next: only the silent member's queue passes 200 kB.
  for (int wave = 1; wave <= 3; ++wave) {
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(ann->SendRemoteCall(LimitsCall, rooms::Bytes(4000, 7)));
    ASSERT_TRUE(PumpUntil(server.All(), [&] { return bobGot == 25 * wave; })) << "wave " << wave;
  }
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return server.Server->Stats().Drops.NotReading == 1; }));
  EXPECT_TRUE(PumpUntil(server.All(), [&] { return ann->PlayerCount() == 2 && bob->PlayerCount() == 2; }));
  EXPECT_TRUE(ann->IsConnectedAndReady());
}

TEST(RoomServerLimits, FloodsOfEachKindAreDisconnected) {
  rooms::Limits limits;
  limits.MessagesPerSecond = 20;
  limits.MessageBurst = 40;
  limits.ThrottledBeforeDisconnect = 1000000;  // only the sustained rule may fire here
  limits.RefusedJoinsPerSecond = 3;
  limits.BadPacketsBeforeDisconnect = 10;
  TestServer server(limits);
  RoomsClient* ann = server.Connect("Ann");
  ASSERT_TRUE(ann);
  struct Case {
    const char* what;
    double perSecond;
    std::function<void(HostileClient&)> sendOne;
    rooms::DisconnectCode code;
  };
  const Case cases[] = {
      {"pings at five times the rate", 100, [](HostileClient& c) { c.Send(rooms::MakeSimple(rooms::MessageType::Ping)); },
       rooms::Flooding},
      // Inside the message rate: only the refusals tell.
      {"joins refused again and again", 10, [](HostileClient& c) { c.Send(rooms::MakeJoinNamed("bad;name", PrivateRoom())); },
       rooms::Flooding},
      {"packets that fail authentication", 50,
       [](HostileClient& c) {
         rooms::Bytes forged = c.Seal(rooms::MakeSimple(rooms::MessageType::Ping));
         forged.back() ^= 0x01;
         c.SendRaw(forged);
       },
       rooms::BadPackets},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileClient flooder(server.Server->Port(), "127.0.0.2");
    ASSERT_TRUE(flooder.Greet(server.Keys.Public, "Flooder"));
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    bool isGone = false;
    while (!isGone && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      for (; sent < elapsed * c.perSecond; ++sent) c.sendOne(flooder);
      isGone = flooder.WaitForDisconnect(0.01);
    }
    EXPECT_TRUE(isGone);
    EXPECT_EQ(flooder.DisconnectCode(), c.code);
  }
  EXPECT_TRUE(ann->IsConnectedAndReady());
}

TEST(RoomServerLimits, ForgedHandshakesGetTheirAddressRefusedForAWhile) {
  rooms::Limits limits;
  limits.FailedHandshakesPerMinute = 3;
  TestServer server(limits);
  std::vector<std::uint32_t> codes;
  rooms::Bytes garbage = rooms::EncodeHandshake(rooms::GenerateKeyPair().Public);
  garbage[0] ^= 0xFF;
  for (int i = 0; i < 8 && (codes.empty() || codes.back() != rooms::AddressBlocked); ++i) {
    HostileClient forger(server.Server->Port(), "127.0.0.3");
    if (!forger.IsConnected()) continue;
    forger.SendRaw(garbage);
    ASSERT_TRUE(forger.WaitForDisconnect());
    codes.push_back(forger.DisconnectCode());
  }
  // Three are let by; the fourth failure blocks the address, and the connect after it is refused.
  ASSERT_GE(codes.size(), 5u);
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], rooms::BadHandshake) << "connect " << i;
  EXPECT_EQ(codes.back(), rooms::AddressBlocked);
  EXPECT_TRUE(server.Connect("Ann")) << "another address is not refused";
}

}  // namespace
