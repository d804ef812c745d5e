// The embedded default: copies of the game with the shipped settings meet on this machine with
// nothing started by hand. The first to connect hosts the room server in its own process; the
// next finds it on the loopback port. SIXTYFEET_ROOMS_PORT keeps parallel runs apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "rooms/rooms_test_support.h"
#include "services/multiplayer_service.h"
#include "services/service_test_helpers.h"
#include "services/services_config.h"

namespace {

class EmbeddedRooms : public ::testing::Test {
protected:
  void SetUp() override {
    port = rooms_test::FreePort();
    ::setenv("SIXTYFEET_ROOMS_PORT", std::to_string(port).c_str(), 1);
  }
  void TearDown() override { ::unsetenv("SIXTYFEET_ROOMS_PORT"); }

  std::uint16_t port = 0;
  TempFolder data;
};

TEST_F(EmbeddedRooms, TwoGamesWithTheShippedSettingsMeetInAPrivateRoom) {
  const services::RoomsServiceConfig shipped = services::ServicesConfig::Load().Rooms;
  ASSERT_TRUE(shipped.IsEmbedded());
  services::MultiplayerService first(shipped, data.Path(), data.Path());
  services::MultiplayerService second(shipped, data.Path(), data.Path());
  EXPECT_EQ(first.EmbeddedPort(), port);
  auto& a = first.Client();
  auto& b = second.Client();
  a.SetNickname("Ann");
  b.SetNickname("Bob");

  ASSERT_TRUE(first.Connect());
  EXPECT_FALSE(first.Connect());  // already connected: no second request
  ASSERT_TRUE(rooms_test::PumpUntil({&a}, [&] { return a.IsConnectedAndReady(); }));
  EXPECT_TRUE(first.IsHostingServer());
  ASSERT_TRUE(second.Connect());
  ASSERT_TRUE(rooms_test::PumpUntil({&b}, [&] { return b.IsConnectedAndReady(); }));
  EXPECT_FALSE(second.IsHostingServer());

  a.JoinOrCreateRoom("Kitchen", rooms_test::PrivateRoom());
  ASSERT_TRUE(rooms_test::PumpUntil({&a, &b}, [&] { return a.IsInRoom(); }));
  b.JoinOrCreateRoom("Kitchen", rooms_test::PrivateRoom());
  ASSERT_TRUE(rooms_test::PumpUntil({&a, &b}, [&] { return b.IsInRoom() && a.PlayerCount() == 2; }));
  EXPECT_EQ(b.OtherPlayers().at(0).Nickname, "Ann");
  // Its key lives in the data folder, for the owner alone.
  EXPECT_TRUE(std::filesystem::exists(data.Path() / services::EmbeddedKeyFileName));
}

TEST_F(EmbeddedRooms, AServerWithAnotherKeyOnThePortIsNotTrusted) {
  // A stranger's server holds the port: the game neither talks to it nor can host its own.
  rooms::ServerSettings stranger;
  stranger.Port = port;
  stranger.Keys = rooms::GenerateKeyPair();
  stranger.Log = [](const std::string&) {};
  std::string error;
  auto server = rooms::RoomServerThread::Start(stranger, error);
  ASSERT_TRUE(server) << error;
  services::MultiplayerService game(services::ServicesConfig::Load().Rooms, data.Path(), data.Path());
  std::string lost;
  game.Client().Callbacks.OnDisconnected = [&](const std::string& why) { lost = why; };
  game.Client().SetNickname("Ann");
  ASSERT_TRUE(game.Connect());
  ASSERT_TRUE(rooms_test::PumpUntil({&game.Client()}, [&] { return !lost.empty(); }, 15));
  EXPECT_FALSE(game.Client().IsConnectedAndReady());
  // A server answered, so the game did not try to host one; it could not open the hello.
  EXPECT_EQ(game.Client().LastDisconnect().Cause, services::RoomsFailure::KeyNotTrusted);
  EXPECT_EQ(lost, "The server at 127.0.0.1:" + std::to_string(port) +
                      " answered, but its key is not the one this game trusts.");
  EXPECT_FALSE(game.IsHostingServer());
  EXPECT_EQ(server->Stats().Drops.Forged, 1u);
}

TEST(RoomsSettings, TheRoomsSectionIsCheckedAndTheEmbeddedDefaultShips) {
  std::string problems;
  const auto parsed = services::ServicesConfig::Parse(
      R"({"rooms": {"server": "10.0.0.5:47600", "public_key": ")" + std::string(64, 'a') + R"("}})", problems);
  EXPECT_EQ(parsed.Rooms.Server, "10.0.0.5:47600");
  EXPECT_FALSE(parsed.Rooms.IsEmbedded());
  EXPECT_TRUE(parsed.Rooms.IsEnabled);
  // A build may ship with online play switched off.
  EXPECT_FALSE(services::ServicesConfig::Parse(R"({"rooms": {"enabled": false}})", problems).Rooms.IsEnabled);
  EXPECT_TRUE(problems.find("rooms") == std::string::npos) << problems;
  for (const char* bad : {R"({"rooms": {"server": "nowhere"}})", R"({"rooms": {"public_key": "abc"}})",
                          R"({"rooms": {"embedded_port": 70000}})", R"({"rooms": 5})",
                          R"({"rooms": {"enabled": "no"}})"}) {
    const auto config = services::ServicesConfig::Parse(bad, problems);
    EXPECT_NE(problems.find("rooms"), std::string::npos) << bad;
    EXPECT_TRUE(config.Rooms.IsEmbedded()) << bad;  // a damaged section keeps the default
    EXPECT_EQ(config.Rooms.EmbeddedPort, 47600);
  }
}

}  // namespace

namespace {

// Two processes of the tool's "rooms meet", which connects exactly as the game does, each with a
// data folder of its own: the embedded server's key is this user's (XDG_DATA_HOME stands for the
// user's folder here), so they trust each other's server.
TEST_F(EmbeddedRooms, TwoProcessesWithTheirOwnDataFoldersMeetWithNothingStartedByHand) {
  TempFolder user, annData, bobData;
  auto tool = [&](const TempFolder& dataFolder) {
    return std::string("XDG_DATA_HOME='") + user.Path().string() + "' SIXTYFEET_ROOMS_PORT=" + std::to_string(port) +
           " '" + SIXTYFEET_BINARY_DIR + "/sixtyfeet-tool' rooms meet --room Kitchen --data-dir '" +
           dataFolder.Path().string() + "'";
  };
  std::FILE* ann = ::popen((tool(annData) + " --nick Ann 2>'" + (annData.Path() / "log").string() + "'").c_str(), "r");
  std::FILE* bob = ::popen((tool(bobData) + " --nick Bob 2>'" + (bobData.Path() / "log").string() + "'").c_str(), "r");
  ASSERT_TRUE(ann && bob);
  auto logOf = [](const TempFolder& folder) {
    std::ifstream in(folder.Path() / "log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto readAll = [](std::FILE* pipe, int& exitCode) {
    std::string out;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return nlohmann::json::parse(out, nullptr, false);
  };
  int annExit = -1, bobExit = -1;
  const auto annLine = readAll(ann, annExit);
  const auto bobLine = readAll(bob, bobExit);
  ASSERT_EQ(annExit, 0) << annLine.dump() << "\n" << logOf(annData) << "\nBob:\n" << logOf(bobData);
  ASSERT_EQ(bobExit, 0) << bobLine.dump() << "\n" << logOf(bobData) << "\nAnn:\n" << logOf(annData);
  EXPECT_EQ(annLine["players"], 2);
  EXPECT_EQ(annLine["other"], "Bob");
  EXPECT_EQ(annLine["received"], "hello from Bob");
  EXPECT_EQ(bobLine["other"], "Ann");
  EXPECT_EQ(bobLine["received"], "hello from Ann");
  // Exactly one of them hosted the server the other found.
  EXPECT_NE(annLine["hosting"].get<bool>(), bobLine["hosting"].get<bool>());
  // One key, in the user's folder; none in either data folder.
  EXPECT_TRUE(std::filesystem::exists(user.Path() / "SixtyFeet" / "SixtyFeet" / services::EmbeddedKeyFileName));
  EXPECT_FALSE(std::filesystem::exists(annData.Path() / services::EmbeddedKeyFileName));
  EXPECT_FALSE(std::filesystem::exists(bobData.Path() / services::EmbeddedKeyFileName));
}

}  // namespace
