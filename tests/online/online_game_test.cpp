// Whole online games between two headless game processes through a real sixtyfeet-rooms on a
// free loopback port: both sides must end every game with mirrored scoreboards, also through a
// lossy slow relay, and a side whose opponent dies or stops bowling must still finish.
//
// SIXTYFEET_ONLINE_GAMES=N runs N games per case in place of the short default (the soak run).
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <map>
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

// The games' folders (data, output and log of each side): gone once the test has passed; a
// failed test keeps and names them all, since the sides are compared only after every game.
class KeptOnFailure {
public:
  std::filesystem::path Fresh() { return folders.emplace_back(FreshFolder()); }
  void Finish(bool failed) {
    for (const std::filesystem::path& folder : folders) {
      std::error_code ignored;
      if (failed) std::printf("kept %s\n", folder.c_str());
      else std::filesystem::remove_all(folder, ignored);
    }
    folders.clear();
  }

private:
  std::vector<std::filesystem::path> folders;
};
// The wall-clock limit of one game of two processes: a game is some 300 s of game time, run
// `speed` times faster; generous, for the sanitizer build.
double GameWallSecondsLimit(int speed) { return 120 + 600.0 / speed; }

struct PairResult {
  nlohmann::json A, B;
  std::string LogA, LogB;
};

struct PairSettings {
  std::string Room;  // empty: a public room
  std::uint32_t Seed = 1;
  int Speed = 20;
  std::string ExtraA, ExtraB;
};

// Plays one game per settings, each between two fresh processes, `parallel` pairs at a time;
// fails the test when a side does not end its game.
std::vector<PairResult> PlayPairs(std::uint16_t port, const rooms::PublicKey& key, const std::vector<PairSettings>& all,
                                  int parallel, KeptOnFailure& kept) {
  std::vector<PairResult> results;
  for (std::size_t first = 0; first < all.size(); first += static_cast<std::size_t>(parallel)) {
    const std::size_t end = std::min(all.size(), first + static_cast<std::size_t>(parallel));
    std::vector<std::filesystem::path> folders;
    std::vector<std::unique_ptr<GameProcess>> a, b;
    for (std::size_t i = first; i < end; ++i) {
      const PairSettings& s = all[i];
      folders.push_back(kept.Fresh());
      a.push_back(std::make_unique<GameProcess>(folders.back() / "a",
                                                OnlineArguments(port, key, s.Room, "Alice" + std::to_string(i), s.Seed, s.Speed, s.ExtraA)));
      b.push_back(std::make_unique<GameProcess>(
          folders.back() / "b", OnlineArguments(port, key, s.Room, "Bob" + std::to_string(i), s.Seed + 7919, s.Speed, s.ExtraB)));
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
      PairResult result;
      const double limit = GameWallSecondsLimit(all[first + i].Speed);
      const int codeA = a[i]->Wait(limit);
      const int codeB = b[i]->Wait(limit);
      result.LogA = a[i]->Log();
      result.LogB = b[i]->Log();
      EXPECT_EQ(codeA, 0) << result.LogA.substr(result.LogA.size() > 4000 ? result.LogA.size() - 4000 : 0);
      EXPECT_EQ(codeB, 0) << result.LogB.substr(result.LogB.size() > 4000 ? result.LogB.size() - 4000 : 0);
      const auto gamesA = a[i]->Games();
      const auto gamesB = b[i]->Games();
      EXPECT_EQ(gamesA.size(), 1u);
      EXPECT_EQ(gamesB.size(), 1u);
      if (!gamesA.empty()) result.A = gamesA.front();
      if (!gamesB.empty()) result.B = gamesB.front();
      results.push_back(std::move(result));
    }
  }
  return results;
}

PairResult PlayPair(std::uint16_t port, const rooms::PublicKey& key, const PairSettings& settings,
                    KeptOnFailure& kept) {
  return PlayPairs(port, key, {settings}, 1, kept).front();
}

// The lossless games run this many times faster than the real clock (SIXTYFEET_ONLINE_SPEED):
// 10 leaves each side 0.2 s of real time for a late result, room for a loaded machine.
int LosslessSpeed() {
  const char* env = std::getenv("SIXTYFEET_ONLINE_SPEED");
  return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 10;
}

int ParallelPairs(int fallback) {
  const char* env = std::getenv("SIXTYFEET_ONLINE_PARALLEL");
  return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : fallback;
}

// Every room held two sides that ended alike. Side by side, public seekers of different pairs
// may meet each other, so the sides are matched by the room they played in.
void ExpectMirroredGames(const std::vector<PairResult>& results) {
  std::map<std::string, std::vector<nlohmann::json>> byRoom;
  for (const PairResult& r : results) {
    ASSERT_TRUE(r.A.is_object() && r.B.is_object());
    byRoom[r.A["online"]["room"].get<std::string>()].push_back(r.A);
    byRoom[r.B["online"]["room"].get<std::string>()].push_back(r.B);
  }
  for (const auto& [room, sides] : byRoom) {
    ASSERT_EQ(sides.size(), 2u) << room;
    const nlohmann::json& a = sides[0];
    const nlohmann::json& b = sides[1];
    EXPECT_TRUE(online_test::ScoreboardsMirror(a, b)) << a.dump() << "\n" << b.dump();
    const bool isPublic = a["online"]["public"].get<bool>();
    EXPECT_EQ(b["online"]["public"], isPublic);
    EXPECT_EQ(a["players"][1]["type"], "Remote");
    EXPECT_FALSE(a["online"]["remote"].get<std::string>().empty());
    EXPECT_EQ(a["online"]["result_counts"], isPublic);
    EXPECT_TRUE(a["online"]["computer_from_frame"].is_null()) << a.dump();
    EXPECT_TRUE(b["online"]["computer_from_frame"].is_null()) << b.dump();
    // Each side judged every remote shot: at least one per frame of the opponent.
    for (const nlohmann::json* side : {&a, &b}) {
      const int judged = (*side)["online"]["agreed"].get<int>() + (*side)["online"]["disagreed"].get<int>();
      EXPECT_GE(judged, 10);
    }
  }
}

void PrintFigures(const char* what, int game, const PairResult& r) {
  if (!r.A.is_object() || !r.B.is_object()) return;
  // Each side's game from its start to its last shot, in game time and on the wall clock.
  std::printf("%s game %d: room %s public %d, totals %d-%d, agreed %d/%d disagreed %d/%d, game %.0f/%.0f s, wall %.1f/%.1f s\n",
              what, game, r.A["online"]["room"].get<std::string>().c_str(), r.A["online"]["public"].get<bool>() ? 1 : 0,
              r.A["players"][0]["total"].get<int>(), r.A["players"][1]["total"].get<int>(),
              r.A["online"]["agreed"].get<int>(), r.B["online"]["agreed"].get<int>(),
              r.A["online"]["disagreed"].get<int>(), r.B["online"]["disagreed"].get<int>(),
              r.A["sim_seconds"].get<double>(), r.B["sim_seconds"].get<double>(), r.A["wall_seconds"].get<double>(),
              r.B["wall_seconds"].get<double>());
  // From a release on one screen to the ball rolling on the other, both ways.
  std::vector<double> delays = online_test::ReleaseToMovingSeconds(r.LogA, r.LogB);
  const std::vector<double> back = online_test::ReleaseToMovingSeconds(r.LogB, r.LogA);
  delays.insert(delays.end(), back.begin(), back.end());
  std::printf("%s game %d: release to moving on the other screen: %s\n", what, game,
              online_test::DelayFigures(delays).c_str());
}

class OnlineGames : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(server.IsRunning()) << server.Log(); }
  void TearDown() override { kept.Finish(HasFailure()); }
  rooms_test::RoomsProgram server{""};
  KeptOnFailure kept;
};

TEST_F(OnlineGames, PrivateAndPublicGamesEndWithTheSameScoreboardOnBothSides) {
  const int games = GamesToRun(2);
  std::vector<PairSettings> all;
  for (int game = 1; game <= games; ++game) {
    all.push_back({game % 2 == 0 ? "" : "Lane" + std::to_string(game), static_cast<std::uint32_t>(100 + game), LosslessSpeed(), "", ""});
  }
  const std::vector<PairResult> results = PlayPairs(server.Port(), server.PublicKey(), all, ParallelPairs(2), kept);
  ExpectMirroredGames(results);
  for (std::size_t i = 0; i < results.size(); ++i) PrintFigures("lossless", static_cast<int>(i + 1), results[i]);
}

// Real time only, as the relay's delays are: on two relayed hops that each lose one try in five,
// ENet's doubling resend timer holds a message back for seconds now and then, which neither the
// wait for a shot result nor the connections may take for a player gone. A game takes some four
// minutes, so this runs only in the soak (make online-soak), not in make test.
TEST_F(OnlineGames, ThroughALossySlowRelayEveryGameStillEndsAlike) {
  if (std::getenv("SIXTYFEET_ONLINE_GAMES") == nullptr) GTEST_SKIP() << "soak only: set SIXTYFEET_ONLINE_GAMES";
  // 10 % of datagrams lost each way, 150 ± 30 ms one way.
  test_support::UdpRelay relay(server.Port(), {0.10, 0.150, 0.030, 17});
  const int games = GamesToRun(1);
  std::vector<PairSettings> all;
  for (int game = 1; game <= games; ++game) {
    all.push_back({game % 2 == 0 ? "" : "Lane" + std::to_string(game), static_cast<std::uint32_t>(100 + game), 1, "", ""});
  }
  const std::vector<PairResult> results = PlayPairs(relay.Port(), server.PublicKey(), all, ParallelPairs(10), kept);
  ExpectMirroredGames(results);
  for (std::size_t i = 0; i < results.size(); ++i) PrintFigures("lossy relay", static_cast<int>(i + 1), results[i]);
  std::printf("relay forwarded %llu, dropped %llu datagrams\n", static_cast<unsigned long long>(relay.Forwarded()),
              static_cast<unsigned long long>(relay.Dropped()));
}

TEST_F(OnlineGames, AKilledOpponentsTurnsAreBowledByTheComputerAndTheResultCounts) {
  const std::filesystem::path folder = FreshFolder();
  GameProcess a(folder / "a", OnlineArguments(server.Port(), server.PublicKey(), "", "Alice", 11, 10));
  GameProcess b(folder / "b", OnlineArguments(server.Port(), server.PublicKey(), "", "Bob", 12, 10));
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
  ASSERT_EQ(b.Wait(GameWallSecondsLimit(10)), 0) << b.Log();
  const auto games = b.Games();
  ASSERT_EQ(games.size(), 1u);
  const nlohmann::json& online = games[0]["online"];
  EXPECT_TRUE(online["computer_from_frame"].is_number()) << games[0].dump();
  EXPECT_EQ(online["result_counts"], true);
  EXPECT_NE(b.Log().find("Opponent status: Disconnected"), std::string::npos);
  std::printf("killed after %d shots; the other side's game: %s\n", shotsLogged(), games[0].dump().c_str());
  std::error_code ignored;
  if (!HasFailure()) std::filesystem::remove_all(folder, ignored);
}

TEST_F(OnlineGames, ABowlerWhoStopsLosesTheShotClockAndTheResultWhileTheOpponentGoesOn) {
  const PairResult r = PlayPair(server.Port(), server.PublicKey(), {"", 21, 10, "--stop-bowling-from-frame 3", ""}, kept);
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
  std::printf("stopped side: %s\nother side: %s\n", r.A.dump().c_str(), r.B.dump().c_str());
}

}  // namespace

// A join the service refuses is its answer, not a wait: the game says so in one line and stops,
// rather than trying again until the meeting's two minutes run out. This server takes room names
// of at most 8 characters, so it refuses one the game itself allows.
TEST_F(OnlineGames, AJoinTheServiceRefusesEndsTheMeetingAtOnceInOneLine) {
  rooms_test::RoomsProgram strict{"--max-room-name 8"};
  ASSERT_TRUE(strict.IsRunning()) << strict.Log();
  GameProcess a(FreshFolder() / "a", OnlineArguments(strict.Port(), strict.PublicKey(), "LANE12345", "Alice", 1, 10));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(a.Wait(30), 1) << a.Log();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20);
  EXPECT_NE(a.Log().find("sixtyfeet: the room service refused to let this game join the room 'LANE12345': Room name "
                         "is not allowed (code 4)\n"),
            std::string::npos)
      << a.Log();
  EXPECT_EQ(a.Log().find("No opponent completed"), std::string::npos);
}
