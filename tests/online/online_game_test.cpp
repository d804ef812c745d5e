// Whole online games between two headless game processes through a real sixtyfeet-rooms on a
// free loopback port: both sides must end every game with mirrored scoreboards, also through a
// lossy slow relay, and a side whose opponent dies or stops bowling must still finish.
//
// SIXTYFEET_ONLINE_GAMES=N runs N games per case in place of the short default (the soak run).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "online/online_game_support.h"
#include "support/udp_relay.h"

namespace {

using online_test::GameProcess;
using online_test::OnlineArguments;

int GamesToRun(int fallback) {
  const char* env = std::getenv("SIXTYFEET_ONLINE_GAMES");
  return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : fallback;
}

std::filesystem::path FreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sixtyfeet-online-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

// Limits of one game of two processes in wall seconds: generous, for the sanitizer build.
constexpr double GameWallSecondsLimit = 240;

struct PairResult {
  nlohmann::json A, B;
  double WallA = 0, WallB = 0;
  std::string LogA, LogB;
};

// Plays one game between two fresh processes; fails the test when either side does not end it.
PairResult PlayPair(std::uint16_t port, const rooms::PublicKey& key, const std::string& room, std::uint32_t seed,
                    int speed, const std::string& extraA = {}, const std::string& extraB = {}) {
  const std::filesystem::path folder = FreshFolder();
  GameProcess a(folder / "a", OnlineArguments(port, key, room, "Alice", seed, speed, extraA));
  GameProcess b(folder / "b", OnlineArguments(port, key, room, "Bob", seed + 7919, speed, extraB));
  PairResult result;
  const int codeA = a.Wait(GameWallSecondsLimit);
  const int codeB = b.Wait(GameWallSecondsLimit);
  result.LogA = a.Log();
  result.LogB = b.Log();
  EXPECT_EQ(codeA, 0) << result.LogA.substr(result.LogA.size() > 4000 ? result.LogA.size() - 4000 : 0);
  EXPECT_EQ(codeB, 0) << result.LogB.substr(result.LogB.size() > 4000 ? result.LogB.size() - 4000 : 0);
  const auto gamesA = a.Games();
  const auto gamesB = b.Games();
  EXPECT_EQ(gamesA.size(), 1u);
  EXPECT_EQ(gamesB.size(), 1u);
  if (!gamesA.empty()) result.A = gamesA.front();
  if (!gamesB.empty()) result.B = gamesB.front();
  result.WallA = a.WallSeconds();
  result.WallB = b.WallSeconds();
  std::error_code ignored;
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder, ignored);
  return result;
}

void ExpectMirroredGame(const PairResult& r, const std::string& room, bool isPublic) {
  ASSERT_TRUE(r.A.is_object() && r.B.is_object());
  EXPECT_TRUE(online_test::ScoreboardsMirror(r.A, r.B)) << r.A.dump() << "\n" << r.B.dump();
  EXPECT_EQ(r.A["players"][1]["type"], "Remote");
  EXPECT_EQ(r.A["online"]["remote"], "Bob");
  EXPECT_EQ(r.B["online"]["remote"], "Alice");
  EXPECT_EQ(r.A["online"]["public"], isPublic);
  if (!isPublic) {
    EXPECT_EQ(r.A["online"]["room"], room);
  }
  EXPECT_EQ(r.A["online"]["result_counts"], isPublic);
  EXPECT_TRUE(r.A["online"]["computer_from_frame"].is_null());
  EXPECT_TRUE(r.B["online"]["computer_from_frame"].is_null());
  // Each side judged every remote shot: at least one per frame of the opponent.
  for (const nlohmann::json* side : {&r.A, &r.B}) {
    const int judged = (*side)["online"]["agreed"].get<int>() + (*side)["online"]["disagreed"].get<int>();
    EXPECT_GE(judged, 10);
  }
}

void PrintFigures(const char* what, int game, const PairResult& r) {
  if (!r.A.is_object() || !r.B.is_object()) return;
  std::printf("%s game %d: room %s public %d, totals %d-%d, agreed %d/%d disagreed %d/%d, sim %.0f s, wall %.1f/%.1f s\n",
              what, game, r.A["online"]["room"].get<std::string>().c_str(), r.A["online"]["public"].get<bool>() ? 1 : 0,
              r.A["players"][0]["total"].get<int>(), r.A["players"][1]["total"].get<int>(),
              r.A["online"]["agreed"].get<int>(), r.B["online"]["agreed"].get<int>(),
              r.A["online"]["disagreed"].get<int>(), r.B["online"]["disagreed"].get<int>(),
              r.A["sim_seconds"].get<double>(), r.WallA, r.WallB);
}

class OnlineGames : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.IsRunning()) << server.Log(); }
  rooms_test::RoomsProgram server{""};
};

TEST_F(OnlineGames, PrivateAndPublicGamesEndWithTheSameScoreboardOnBothSides) {
  const int games = GamesToRun(2);
  for (int game = 1; game <= games; ++game) {
    const bool isPublic = game % 2 == 0;
    const std::string room = isPublic ? "" : "Lane" + std::to_string(game);
    const PairResult r = PlayPair(server.Port(), server.PublicKey(), room, 100 + game, 20);
    ExpectMirroredGame(r, room, isPublic);
    PrintFigures("lossless", game, r);
  }
}

TEST_F(OnlineGames, ThroughALossySlowRelayEveryGameStillEndsAlike) {
  // 10 % of datagrams lost each way, 150 ± 30 ms one way: the shot-result wait of 2 s of game
  // time must cover a round of resends, so the game runs slower than the lossless ones.
  test_support::UdpRelay relay(server.Port(), {0.10, 0.150, 0.030, 17});
  const int games = GamesToRun(1);
  for (int game = 1; game <= games; ++game) {
    const bool isPublic = game % 2 == 0;
    const std::string room = isPublic ? "" : "Slow" + std::to_string(game);
    const PairResult r = PlayPair(relay.Port(), server.PublicKey(), room, 300 + game, 4);
    ExpectMirroredGame(r, room, isPublic);
    PrintFigures("lossy relay", game, r);
  }
  std::printf("relay forwarded %llu, dropped %llu datagrams\n", static_cast<unsigned long long>(relay.Forwarded()),
              static_cast<unsigned long long>(relay.Dropped()));
}

TEST_F(OnlineGames, AKilledOpponentsTurnsAreBowledByTheComputerAndTheResultCounts) {
  const std::filesystem::path folder = FreshFolder();
  GameProcess a(folder / "a", OnlineArguments(server.Port(), server.PublicKey(), "", "Alice", 11, 20));
  GameProcess b(folder / "b", OnlineArguments(server.Port(), server.PublicKey(), "", "Bob", 12, 20));
  // Kill Alice a few frames into the game.
  auto shotsLogged = [&a] {
    const std::string log = a.Log();
    int count = 0;
    for (auto at = log.find("Online shot:"); at != std::string::npos; at = log.find("Online shot:", at + 1)) ++count;
    return count;
  };
  for (int i = 0; i < 6000 && shotsLogged() < 8; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_GE(shotsLogged(), 8) << a.Log();
  a.Kill();
  ASSERT_EQ(b.Wait(GameWallSecondsLimit), 0) << b.Log();
  const auto games = b.Games();
  ASSERT_EQ(games.size(), 1u);
  const nlohmann::json& online = games[0]["online"];
  EXPECT_TRUE(online["computer_from_frame"].is_number()) << games[0].dump();
  EXPECT_EQ(online["result_counts"], true);
  EXPECT_NE(b.Log().find("Opponent status: Disconnected"), std::string::npos);
  std::error_code ignored;
  if (!HasFailure()) std::filesystem::remove_all(folder, ignored);
}

TEST_F(OnlineGames, ABowlerWhoStopsLosesTheShotClockAndTheResultWhileTheOpponentGoesOn) {
  const PairResult r =
      PlayPair(server.Port(), server.PublicKey(), "", 21, 20, "--stop-bowling-from-frame 3", "");
  ASSERT_TRUE(r.A.is_object() && r.B.is_object());
  EXPECT_EQ(r.A["online"]["result_counts"], false);
  EXPECT_EQ(r.B["online"]["result_counts"], true);
  EXPECT_TRUE(r.B["online"]["computer_from_frame"].is_number()) << r.B.dump();
  // The stopped side saw its clock from 15 down to 0, then the expiry text.
  const auto at15 = r.LogA.find("Opponent status: Shot Clock: 15");
  const auto at0 = r.LogA.find("Opponent status: Shot Clock: 0", at15 == std::string::npos ? 0 : at15);
  EXPECT_NE(at15, std::string::npos) << r.LogA;
  EXPECT_NE(at0, std::string::npos);
  EXPECT_NE(r.LogA.find("Game status: Your shot clock expired. Result will not be counted."), std::string::npos);
}

}  // namespace
