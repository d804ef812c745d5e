// A room server on a free loopback port and real clients: meeting, refusals, the master
// client, relayed calls, and hostile traffic that is dropped and counted while others play on.
#include <gtest/gtest.h>

#include "rooms/rooms_test_support.h"

namespace {

using rooms_test::PrivateRoom;
using rooms_test::PublicRoom;
using rooms_test::PumpUntil;
using rooms_test::TestServer;
using services::RoomsClient;

const std::string Call = "OnOnlineVersusEncodedMessageReceived";

struct Recorder {
  int joined = 0;
  std::vector<std::pair<int, std::string>> failures;  // code, message
  std::vector<std::string> entered;
  std::vector<rooms::Bytes> calls;
  std::vector<int> senders;
  int masterSwitches = 0;
  std::string disconnected;

  void Attach(RoomsClient& c) {
    c.Callbacks.OnJoinedRoom = [this] { ++joined; };
    c.Callbacks.OnJoinRoomFailed = [this](int code, const std::string& m) { failures.emplace_back(code, m); };
    c.Callbacks.OnJoinRandomFailed = c.Callbacks.OnJoinRoomFailed;
    c.Callbacks.OnPlayerEnteredRoom = [this](const rooms::PlayerInfo& p) { entered.push_back(p.Nickname); };
    c.Callbacks.OnMasterClientSwitched = [this](int) { ++masterSwitches; };
    c.Callbacks.OnRemoteCall = [this](const std::string& method, int sender, const rooms::Bytes& payload) {
      if (method == Call) {
        calls.push_back(payload);
        senders.push_back(sender);
      }
    };
    c.Callbacks.OnDisconnected = [this](const std::string& why) { disconnected = why; };
  }
};

// Two clients of the server in one room by name.
bool MeetInRoom(TestServer& server, RoomsClient& a, RoomsClient& b, const std::string& name,
                std::uint8_t maxPlayers = 2) {
  a.JoinOrCreateRoom(name, PrivateRoom(maxPlayers));
  if (!PumpUntil(server.All(), [&] { return a.IsInRoom(); })) return false;
  b.JoinOrCreateRoom(name, PrivateRoom(maxPlayers));
  return PumpUntil(server.All(), [&] { return b.IsInRoom() && a.PlayerCount() == 2; });
}

TEST(RoomServer, TwoClientsMeetByRoomNameWithNicknamesActorsAndTheMaster) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  Recorder annSees;
  annSees.Attach(*ann);
  ASSERT_TRUE(MeetInRoom(server, *ann, *bob, "Lane 7"));
  EXPECT_EQ(bob->PlayerCount(), 2);
  EXPECT_EQ(bob->MaxPlayers(), 2);
  EXPECT_EQ(bob->RoomName(), "Lane 7");
  ASSERT_EQ(bob->OtherPlayers().size(), 1u);
  EXPECT_EQ(bob->OtherPlayers()[0].Nickname, "Ann");
  EXPECT_EQ(bob->OtherPlayers()[0].ActorNumber, 1);
  EXPECT_EQ(bob->LocalActorNumber(), 2);
  EXPECT_TRUE(ann->IsMasterClient());
  EXPECT_FALSE(bob->IsMasterClient());
  EXPECT_EQ(annSees.entered, std::vector<std::string>{"Bob"});
  EXPECT_EQ(ann->OtherPlayers()[0].Nickname, "Bob");
}

TEST(RoomServer, RandomMatchmakingFillsAWaitingRoomAndNeverMixesRoomTypes) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  RoomsClient* cat = server.Connect("Cat");
  ASSERT_TRUE(ann && bob && cat);
  // Cat waits in a private room; public seekers must not land there.
  cat->JoinOrCreateRoom("Cat's lane", PrivateRoom());
  const rooms::RoomOptions pub = PublicRoom();
  ann->JoinRandomRoom(pub.CustomProperties, 2, pub);
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->IsInRoom() && cat->IsInRoom(); }));
  EXPECT_NE(ann->RoomName(), "Cat's lane");
  EXPECT_EQ(ann->PlayerCount(), 1);
  bob->JoinRandomRoom(pub.CustomProperties, 2, pub);
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return bob->IsInRoom() && ann->PlayerCount() == 2; }));
  EXPECT_EQ(bob->RoomName(), ann->RoomName());
  EXPECT_EQ(cat->PlayerCount(), 1);
}

TEST(RoomServer, AThirdPlayerCannotJoinAFullOrAClosedRoom) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  RoomsClient* cat = server.Connect("Cat");
  ASSERT_TRUE(ann && bob && cat);
  Recorder catSees;
  catSees.Attach(*cat);
  ASSERT_TRUE(MeetInRoom(server, *ann, *bob, "Full"));
  cat->JoinOrCreateRoom("Full", PrivateRoom());
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return catSees.failures.size() == 1; }));
  EXPECT_EQ(catSees.failures[0], std::make_pair(static_cast<int>(rooms::JoinFailure::RoomFull), std::string("Room is full")));

  // A room of three that its master closes (and hides) once two are in.
  RoomsClient* dan = server.Connect("Dan");
  RoomsClient* eve = server.Connect("Eve");
  ASSERT_TRUE(dan && eve);
  ASSERT_TRUE(MeetInRoom(server, *dan, *eve, "Closed", 3));
  eve->SetRoomFlags(false, false);  // not the master: not even sent
  dan->SetRoomFlags(false, false);
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return !eve->IsRoomOpen() && !eve->IsRoomVisible(); }));
  cat->JoinOrCreateRoom("Closed", PrivateRoom(3));
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return catSees.failures.size() == 2; }));
  EXPECT_EQ(catSees.failures[1].first, static_cast<int>(rooms::JoinFailure::RoomClosed));
  // Nor can random matchmaking find it.
  const rooms::RoomOptions room = PrivateRoom(3);
  cat->JoinRandomRoom(room.CustomProperties, 3, room);
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return cat->IsInRoom(); }));
  EXPECT_NE(cat->RoomName(), "Closed");
  EXPECT_EQ(dan->PlayerCount(), 2);
}

// A name the service's default limits refuse is refused by the client itself, at once and with
// the reason (one too long for the server's decoder would get no answer at all); a name the
// client takes but this server's own limits do not is refused by the server with its code.
TEST(RoomServer, BadRoomNamesAreRefusedWithACodeAndAMessage) {
  rooms::Limits strict;
  strict.MaxRoomNameBytes = 8;
  TestServer server(strict);
  RoomsClient* ann = server.Connect("Ann");
  ASSERT_TRUE(ann);
  Recorder sees;
  sees.Attach(*ann);
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"", "a room needs a name"},
      {" padded", "a room name may not begin or end with a space"},
      {std::string(65, 'x'), "a room name holds at most 64 characters; this one has 65"},
      {std::string(300, 'x'), "a room name holds at most 64 characters; this one has 300"},
      {"line\nbreak", "a room name may hold only letters A-Z and a-z, digits, spaces and -_.'!?#&+()"},
      {"semi;colon", "a room name may hold only letters A-Z and a-z, digits, spaces and -_.'!?#&+()"},
      {"NineChars", "Room name is not allowed"},  // the server's own limit
  };
  for (const auto& [name, message] : bad) ann->JoinOrCreateRoom(name, PrivateRoom());
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return sees.failures.size() == bad.size(); }));
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_EQ(sees.failures[i].first, static_cast<int>(rooms::JoinFailure::BadName)) << bad[i].first;
    EXPECT_EQ(sees.failures[i].second, bad[i].second);
  }
  EXPECT_FALSE(ann->IsInRoom());
}

TEST(RoomServer, TheMasterHandsOverToTheOldestMemberWhenItLeaves) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  RoomsClient* cat = server.Connect("Cat");
  ASSERT_TRUE(ann && bob && cat);
  ASSERT_TRUE(MeetInRoom(server, *ann, *bob, "Three", 3));
  cat->JoinOrCreateRoom("Three", PrivateRoom(3));
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return cat->IsInRoom() && bob->PlayerCount() == 3; }));
  Recorder bobSees, catSees;
  bobSees.Attach(*bob);
  catSees.Attach(*cat);
  int annLeft = 0;
  ann->Callbacks.OnLeftRoom = [&] { ++annLeft; };
  ann->LeaveRoom();
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return annLeft == 1 && bob->PlayerCount() == 2 && cat->PlayerCount() == 2; }));
  EXPECT_TRUE(bob->IsMasterClient());
  EXPECT_FALSE(cat->IsMasterClient());
  EXPECT_EQ(cat->MasterActorNumber(), bob->LocalActorNumber());
  EXPECT_EQ(bobSees.masterSwitches, 1);
  EXPECT_EQ(catSees.masterSwitches, 1);
  EXPECT_FALSE(ann->IsInRoom());
  EXPECT_TRUE(ann->IsConnectedAndReady());  // leaving a room keeps the connection
  // The master's disconnect hands over as well.
  bob->Disconnect();
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return cat->PlayerCount() == 1; }));
  EXPECT_TRUE(cat->IsMasterClient());
}

// A leave asked for while the join is still on its way (a Back pressed at once) is not lost: the
// client leaves the room as soon as the join answers, and its caller never hears of the room.
TEST(RoomServer, ALeaveAskedForDuringTheJoinLeavesOnceTheJoinAnswers) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  Recorder annSees;
  annSees.Attach(*ann);
  int annLeft = 0;
  ann->Callbacks.OnLeftRoom = [&] { ++annLeft; };
  for (bool isRandom : {false, true}) {
    SCOPED_TRACE(isRandom ? "random" : "by name");
    annLeft = 0;
    if (isRandom) {
      ann->JoinRandomRoom({{"RoomType", "OnlineVersusPublic"}}, 2, PublicRoom());
    } else {
      ann->JoinOrCreateRoom("Quick", PrivateRoom());
    }
    ann->LeaveRoom();  // before any answer has been dispatched
    ASSERT_TRUE(PumpUntil(server.All(), [&] { return annLeft == 1; }));
    EXPECT_FALSE(ann->IsInRoom());
    EXPECT_EQ(annSees.joined, 0);
    // The room is empty again: whoever comes next finds it to itself.
    if (isRandom) {
      bob->JoinRandomRoom({{"RoomType", "OnlineVersusPublic"}}, 2, PublicRoom());
    } else {
      bob->JoinOrCreateRoom("Quick", PrivateRoom());
    }
    ASSERT_TRUE(PumpUntil(server.All(), [&] { return bob->IsInRoom(); }));
    rooms_test::PumpFor(server.All(), 0.1);
    EXPECT_EQ(bob->PlayerCount(), 1);
    bob->LeaveRoom();
    ASSERT_TRUE(PumpUntil(server.All(), [&] { return !bob->IsInRoom(); }));
  }
  // A leave with no join on its way and no room does nothing, and a later join is announced.
  ann->LeaveRoom();
  ann->JoinOrCreateRoom("Later", PrivateRoom());
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->IsInRoom(); }));
  EXPECT_EQ(annSees.joined, 1);
}

TEST(RoomServer, RemoteCallsArriveInOrderAndReachOnlyTheRoomsOtherPlayers) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  RoomsClient* cat = server.Connect("Cat");
  RoomsClient* dan = server.Connect("Dan");
  ASSERT_TRUE(ann && bob && cat && dan);
  ASSERT_TRUE(MeetInRoom(server, *ann, *bob, "One"));
  ASSERT_TRUE(MeetInRoom(server, *cat, *dan, "Two"));
  Recorder annSees, bobSees, catSees, danSees;
  annSees.Attach(*ann);
  bobSees.Attach(*bob);
  catSees.Attach(*cat);
  danSees.Attach(*dan);
  constexpr int Count = 100;
  for (int i = 0; i < Count; ++i) {
    rooms::Bytes payload(610, static_cast<std::uint8_t>(i));
    payload[0] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(ann->SendRemoteCall(Call, payload));
  }
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return bobSees.calls.size() == Count; }));
  rooms_test::PumpFor(server.All(), 0.1);
  for (int i = 0; i < Count; ++i) EXPECT_EQ(bobSees.calls[i][0], i) << "call " << i << " out of order";
  EXPECT_EQ(bobSees.senders.front(), ann->LocalActorNumber());
  EXPECT_TRUE(annSees.calls.empty());
  EXPECT_TRUE(catSees.calls.empty());
  EXPECT_TRUE(danSees.calls.empty());
  // Outside a room there is nobody to call.
  RoomsClient* eve = server.Connect("Eve");
  ASSERT_TRUE(eve);
  EXPECT_FALSE(eve->SendRemoteCall(Call, {1}));
  EXPECT_FALSE(ann->SendRemoteCall(Call, rooms::Bytes(64 * 1024 + 1)));
}

TEST(RoomServer, AClientCannotActInARoomItIsNotIn) {
  TestServer server;
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  ASSERT_TRUE(MeetInRoom(server, *ann, *bob, "Private"));
  Recorder annSees, bobSees;
  annSees.Attach(*ann);
  bobSees.Attach(*bob);
  rooms_test::HostileClient mallory(server.Server->Port());
  ASSERT_TRUE(mallory.Greet(server.Keys.Public));
  mallory.Send(rooms::MakeRemoteCall(Call, {6, 6, 6}));  // not in any room
  rooms::Message flags = rooms::MakeSimple(rooms::MessageType::SetRoomFlags);
  flags.IsOpen = false;
  mallory.Send(flags);
  mallory.Send(rooms::MakeSimple(rooms::MessageType::Leave));
  // In a room of its own it still reaches only that room; and it is not master of "Private".
  mallory.Send(rooms::MakeJoinNamed("Mallory's", PrivateRoom()));
  ASSERT_TRUE(mallory.WaitForMessage(rooms::MessageType::Joined));
  mallory.Send(rooms::MakeRemoteCall(Call, {6, 6, 6}));
  ASSERT_TRUE(PumpUntil({}, [&] { return server.Server->Stats().Drops.NotInRoom == 3; }));
  rooms_test::PumpFor(server.All(), 0.2);
  EXPECT_TRUE(annSees.calls.empty());
  EXPECT_TRUE(bobSees.calls.empty());
  EXPECT_TRUE(ann->IsRoomOpen());
  // Bob, not the master, asks by hand: the server refuses it too.
  rooms_test::HostileClient bobby(server.Server->Port());
  ASSERT_TRUE(bobby.Greet(server.Keys.Public, "Bobby"));
  rooms::RoomOptions three = PrivateRoom(3);
  ann->LeaveRoom();
  bob->LeaveRoom();
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return !ann->IsInRoom() && !bob->IsInRoom(); }));
  ann->JoinOrCreateRoom("Trio", three);
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return ann->IsInRoom(); }));
  bobby.Send(rooms::MakeJoinNamed("Trio", three));
  ASSERT_TRUE(bobby.WaitForMessage(rooms::MessageType::Joined));
  bobby.Send(flags);
  ASSERT_TRUE(PumpUntil({}, [&] { return server.Server->Stats().Drops.NotMaster == 1; }));
  EXPECT_TRUE(ann->IsRoomOpen());
}

TEST(RoomServer, HostileTrafficIsDroppedAndCountedWhileAnotherRoomPlaysOn) {
  rooms::Limits limits;
  limits.HandshakeSeconds = 0.5;
  limits.MessageBurst = 40;
  limits.MessagesPerSecond = 20;
  limits.ThrottledBeforeDisconnect = 50;
  TestServer server(limits);
  RoomsClient* ann = server.Connect("Ann");
  RoomsClient* bob = server.Connect("Bob");
  ASSERT_TRUE(ann && bob);
  ASSERT_TRUE(MeetInRoom(server, *ann, *bob, "Game"));
  Recorder bobSees;
  bobSees.Attach(*bob);
  const std::uint16_t port = server.Server->Port();

  // Garbage where the handshake is due, and a truncated handshake: refused at once.
  rooms::Bytes truncated = rooms::EncodeHandshake(rooms::GenerateKeyPair().Public);
  truncated.resize(20);
  for (const rooms::Bytes& first : {rooms::Bytes{'G', 'E', 'T', ' ', '/'}, truncated}) {
    rooms_test::HostileClient junk(port);
    ASSERT_TRUE(junk.IsConnected());
    junk.SendRaw(first);
    EXPECT_TRUE(junk.WaitForDisconnect());
  }
  // Datagrams that are not even ENet's: the transport drops them before they reach a session.
  {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    std::uint32_t noise = 12345;
    for (int i = 0; i < 500; ++i) {
      std::uint8_t datagram[64];
      for (auto& b : datagram) b = static_cast<std::uint8_t>((noise = noise * 1664525u + 1013904223u) >> 24);
      ::sendto(fd, datagram, 1 + i % sizeof datagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
  }
  // A handshake that never comes is timed out.
  rooms_test::HostileClient silent(port);
  EXPECT_TRUE(silent.WaitForDisconnect(3));

  // Forged, replayed and reordered packets from a client that did greet.
  rooms_test::HostileClient mallory(port);
  ASSERT_TRUE(mallory.Greet(server.Keys.Public));
  const rooms::Bytes ping = mallory.Seal(rooms::MakeSimple(rooms::MessageType::Ping));
  mallory.SendRaw(ping);
  mallory.SendRaw(ping);  // replayed
  rooms::Bytes forged = mallory.Seal(rooms::MakeSimple(rooms::MessageType::Ping));
  forged[10] ^= 0x40;
  mallory.SendRaw(forged);
  const rooms::Bytes skipped = mallory.Seal(rooms::MakeSimple(rooms::MessageType::Ping));
  (void)skipped;
  mallory.SendRaw(mallory.Seal(rooms::MakeSimple(rooms::MessageType::Ping)));  // one counter ahead
  mallory.Send(rooms::MakeJoinNamed("Flood", PrivateRoom()));

  // A good client floods its own room while Ann's calls go on.
  rooms_test::HostileClient flooder(port);
  ASSERT_TRUE(flooder.Greet(server.Keys.Public, "Flooder"));
  flooder.Send(rooms::MakeJoinNamed("Flood", PrivateRoom()));
  ASSERT_TRUE(flooder.WaitForMessage(rooms::MessageType::Joined));
  flooder.Send(rooms::MakeRemoteCall(Call, rooms::Bytes(limits.MaxMessageBytes + 1)));  // oversized
  for (int i = 0; i < 400; ++i) flooder.Send(rooms::MakeRemoteCall(Call, rooms::Bytes(100)));
  for (int i = 0; i < 20; ++i) {
    ann->SendRemoteCall(Call, rooms::Bytes(610, static_cast<std::uint8_t>(i)));
    flooder.Service(0.01);
  }
  EXPECT_TRUE(flooder.WaitForDisconnect(3));
  ASSERT_TRUE(PumpUntil(server.All(), [&] { return bobSees.calls.size() == 20; }));

  const rooms::DropCounts drops = server.Server->Stats().Drops;
  EXPECT_EQ(drops.Garbage, 2u);
  EXPECT_EQ(drops.HandshakeTimeouts, 1u);
  EXPECT_EQ(drops.Replayed, 1u);
  EXPECT_EQ(drops.Forged, 1u);
  EXPECT_GE(drops.OutOfOrder, 1u);  // the skipped counter leaves every later packet of Mallory's out of order
  EXPECT_EQ(drops.Oversized, 1u);
  EXPECT_GE(drops.Throttled, 50u);
  EXPECT_EQ(drops.FloodDisconnects, 1u);
  EXPECT_TRUE(ann->IsConnectedAndReady());
  EXPECT_TRUE(bob->IsConnectedAndReady());
}

TEST(RoomServer, QuietClientsPingInsideTheIdleTimeOutAndSilentOnesAreLetGo) {
  rooms::Limits limits;
  limits.IdleSeconds = 1;
  TestServer server(limits);
  RoomsClient* ann = server.Connect("Ann");
  ASSERT_TRUE(ann);
  ann->JoinOrCreateRoom("Waiting", PrivateRoom());
  rooms_test::HostileClient silent(server.Server->Port());
  ASSERT_TRUE(silent.Greet(server.Keys.Public));
  EXPECT_TRUE(silent.WaitForDisconnect(3));
  rooms_test::PumpFor(server.All(), 0.5);
  EXPECT_TRUE(ann->IsInRoom());  // waiting for an opponent is not idling
  EXPECT_EQ(server.Server->Stats().Drops.IdleTimeouts, 1u);
}

TEST(RoomServer, ShuttingDownTellsTheClientsWhy) {
  auto server = std::make_unique<TestServer>();
  RoomsClient* ann = server->Connect("Ann");
  ASSERT_TRUE(ann);
  Recorder sees;
  sees.Attach(*ann);
  std::thread stop([&] { server->Server.reset(); });
  const bool told = PumpUntil({ann}, [&] { return !sees.disconnected.empty(); });
  stop.join();
  ASSERT_TRUE(told);
  // The server's own reason, inside the line the player is shown.
  EXPECT_EQ(ann->LastDisconnect().Cause, services::RoomsFailure::ClosedByServer);
  EXPECT_EQ(ann->LastDisconnect().Detail, "the host is closing");
  EXPECT_NE(sees.disconnected.find("closed the connection: the host is closing."), std::string::npos);
  EXPECT_FALSE(ann->IsConnected());
}

}  // namespace
