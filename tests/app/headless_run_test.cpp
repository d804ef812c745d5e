// The headless game as a person at a shell runs it: daily events played past their end, saves
// that fail, a second copy on one data folder, and the command line's own checks.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/clock.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/bowler_setting.h"
#include "records/game_statistic.h"

namespace {

struct HeadlessRun {
  std::vector<nlohmann::json> Games;  // one per line of standard output
  std::vector<std::string> Lines;     // the lines of standard error that the program wrote itself
  int ExitCode = -1;
};

class HeadlessRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("sixtyfeet_headless_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  HeadlessRun Play(const std::string& arguments) {
    const auto errors = folder / "stderr.txt";
    const std::string assets = std::filesystem::exists(folder / "assets") ? "SIXTYFEET_ASSETS_DIR='" + (folder / "assets").string() + "' " : "";
    const std::string command = assets + "'" + SIXTYFEET_BINARY_DIR + "/sixtyfeet' --headless --autoplay " +
                                arguments + " 2>'" + errors.string() + "'";
    HeadlessRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) run.Games.push_back(nlohmann::json::parse(line));
    std::ifstream err(errors);
    for (std::string line; std::getline(err, line);) {
      if (line.rfind("sixtyfeet: ", 0) == 0) run.Lines.push_back(line);
    }
    return run;
  }

  static int Total(const nlohmann::json& game, int player) { return game["players"][player]["total"].get<int>(); }

  std::filesystem::path folder;
};

// The series has three games: a fourth and fifth asked for end the run with one line and exit
// 1, and game 3's score stays game 3's.
TEST_F(HeadlessRunTest, DailySeriesPastItsThirdGameStopsThere) {
  const HeadlessRun run = Play("--scene TenPin --mode DailySeries --games 5 --seed 3 --date 2030-01-02 --data-dir '" +
                       folder.string() + "'");
  EXPECT_EQ(run.ExitCode, 1);
  ASSERT_EQ(run.Games.size(), 3u);
  ASSERT_EQ(run.Lines.size(), 1u);
  EXPECT_NE(run.Lines[0].find("Finished. Try again tomorrow!"), std::string::npos) << run.Lines[0];

  const TenPinGameDailySeriesStatus series(folder);
  EXPECT_TRUE(series.IsFinished);
  EXPECT_EQ(series.GameScores, (std::array<int, 3>{Total(run.Games[0], 0), Total(run.Games[1], 0),
                                                   Total(run.Games[2], 0)}));
  const GameStatistic statistic(folder);
  EXPECT_EQ(statistic.TenPinGameDailySeriesTodaysScore,
            series.GameScores[0] + series.GameScores[1] + series.GameScores[2]);
}

// Every round is entered as the menu enters it: no game after an elimination, and the counts
// agree with the games played.
TEST_F(HeadlessRunTest, DailyTournamentPastItsEndRecordsNothingImpossible) {
  const HeadlessRun run = Play("--scene TenPin --mode DailyTournament --games 8 --seed 1 --date 2030-01-02 --data-dir '" +
                       folder.string() + "'");
  ASSERT_FALSE(run.Games.empty());
  int wins = 0;
  bool over = false;
  for (const nlohmann::json& game : run.Games) {
    ASSERT_FALSE(over) << "a game was played after the tournament ended";
    const int score = Total(game, 0), opponent = Total(game, 1);
    wins += score > opponent ? 1 : 0;
    over = score < opponent || wins == DailyTournamentStatus::RoundCount;
  }
  ASSERT_TRUE(over) << "eight games leave no tournament unfinished here";
  EXPECT_EQ(run.ExitCode, 1);
  ASSERT_EQ(run.Lines.size(), 1u);
  EXPECT_NE(run.Lines[0].find("daily tournament of 2030-01-02 is closed"), std::string::npos) << run.Lines[0];

  const DailyTournamentStatus tournament(folder);
  const GameStatistic statistic(folder);
  const bool title = wins == DailyTournamentStatus::RoundCount;
  EXPECT_TRUE(tournament.IsFinished);
  EXPECT_EQ(tournament.IsTitleWon, title);
  EXPECT_EQ(tournament.RoundIndex, std::min(wins, DailyTournamentStatus::RoundCount - 1));
  EXPECT_EQ(statistic.TenPinGameDailyTournamentMatchWinCount, wins);
  EXPECT_EQ(statistic.TenPinGameDailyTournamentTitleWinCount, title ? 1 : 0);
}

// A run given no seed takes the local time's ticks (low 32 bits) as it starts, reports them as
// its seed, and that seed replays the game.
TEST_F(HeadlessRunTest, UnseededRunSeedsFromTheClockAndItsSeedReplaysIt) {
  const std::string game = "--scene TenPin --mode SinglePlayer --games 1 --data-dir '" + folder.string() + "'";
  const std::uint32_t before = engine::Clock::TickSeed();
  const HeadlessRun unseeded = Play(game);
  const std::uint32_t after = engine::Clock::TickSeed();
  ASSERT_EQ(unseeded.Games.size(), 1u);
  const std::uint32_t seed = unseeded.Games[0]["seed"].get<std::uint32_t>();
  // Unsigned differences, so a wrap of the low 32 bits between the readings still counts.
  EXPECT_LE(seed - before, after - before) << "seed " << seed << " outside the ticks " << before << " to " << after;
  const HeadlessRun replay = Play(game + " --seed " + std::to_string(seed));
  ASSERT_EQ(replay.Games.size(), 1u);
  EXPECT_EQ(replay.Games[0]["players"], unseeded.Games[0]["players"]);
}

// A run whose saves all failed says so in one line and exits 1.
TEST_F(HeadlessRunTest, FailedSavesEndTheRunWithExitOne) {
  std::ofstream(folder / "plain-file") << "x";
  for (const std::string& dataDir : {(folder / "plain-file").string(), std::string("/dev/null")}) {
    SCOPED_TRACE(dataDir);
    const HeadlessRun run = Play("--scene TenPin --mode SinglePlayer --games 1 --seed 2 --data-dir '" + dataDir + "'");
    EXPECT_EQ(run.Games.size(), 1u);
    EXPECT_EQ(run.ExitCode, 1);
    ASSERT_EQ(run.Lines.size(), 1u);
    EXPECT_NE(run.Lines[0].find("failed, so this run's records are not kept"), std::string::npos) << run.Lines[0];
  }
  const HeadlessRun sound = Play("--scene TenPin --mode SinglePlayer --games 1 --seed 2 --data-dir '" + folder.string() + "'");
  EXPECT_EQ(sound.ExitCode, 0);
  EXPECT_TRUE(sound.Lines.empty());
}

// A mini-game whose stage file is broken is not played in part: the run ends at once with one
// line naming the file, and no game line.
TEST_F(HeadlessRunTest, ABrokenStageFileEndsAMiniGameRunWithTheFilesName) {
  const std::filesystem::path assets = folder / "assets";
  std::filesystem::copy(std::string(SIXTYFEET_BINARY_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
  std::ofstream(assets / "stages" / "angrybowl" / "stage_01.json") << "{\"name\": \"Three on a Box\", \"pins\": [";
  const HeadlessRun run = Play("--scene AngryBowl --seed 7 --data-dir '" + (folder / "data").string() + "'");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Games.empty());
  ASSERT_EQ(run.Lines.size(), 1u);
  EXPECT_EQ(run.Lines[0], "sixtyfeet: the AngryBowl mini-game cannot start: " +
                              (assets / "stages" / "angrybowl" / "stage_01.json").string() +
                              " does not match its checksum in content_manifest.json (the file is damaged)");
}

// While one copy of the game holds the data folder, a second one plays but saves nothing, so
// the first copy's best stays.
TEST_F(HeadlessRunTest, SecondCopyOnOneDataFolderSavesNothing) {
  GameStatistic first(folder, DefaultsOnly{});
  first.TenPinGameAllTimeBestScore = 256;
  first.TenPinGameTodaysBestScore = 256;
  first.TenPinGameTodaysBestScoreDate = {2030, 1, 2};
  first.Save();
  const std::vector<std::uint8_t> before = first.Encode();

  const int lock = ::open((folder / "sixtyfeet.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  const HeadlessRun second = Play("--scene TenPin --mode SinglePlayer --games 1 --seed 4 --date 2030-01-03 --data-dir '" +
                          folder.string() + "'");
  ::close(lock);
  EXPECT_EQ(second.Games.size(), 1u);
  EXPECT_EQ(second.ExitCode, 1);
  EXPECT_EQ(GameStatistic(folder).Encode(), before);

  // Once the folder is free, the next copy saves again.
  const HeadlessRun third = Play("--scene TenPin --mode SinglePlayer --games 1 --seed 4 --date 2030-01-03 --data-dir '" +
                         folder.string() + "'");
  EXPECT_EQ(third.ExitCode, 0);
  EXPECT_EQ(GameStatistic(folder).TenPinGameTodaysBestScoreDate, (engine::Date{2030, 1, 3}));
}

// Games after the first are played again on the game-end screen, as a player does: in a game of
// two the other player bowls first each time, and every game is a whole one for both.
TEST_F(HeadlessRunTest, PlayAgainAlternatesWhoBowlsFirst) {
  const HeadlessRun run = Play("--scene TenPin --mode VersusAI --games 3 --seed 7 --shots --date 2030-01-02 --data-dir '" +
                               folder.string() + "'");
  ASSERT_EQ(run.ExitCode, 0);
  ASSERT_EQ(run.Games.size(), 3u);
  for (int game = 0; game < 3; ++game) {
    SCOPED_TRACE(game + 1);
    const nlohmann::json& line = run.Games[static_cast<std::size_t>(game)];
    EXPECT_EQ(line["game"], game + 1);
    ASSERT_FALSE(line["shots"].empty());
    EXPECT_EQ(line["shots"][0]["player"], game % 2);
    for (int player = 0; player < 2; ++player) EXPECT_EQ(line["players"][player]["frames"].size(), 10u);
  }
}

// --shots adds every ball's tracked record; the records follow the score sheet ball by ball.
TEST_F(HeadlessRunTest, ShotsListEveryBallInTheOrderBowled) {
  const HeadlessRun run = Play("--scene TenPin --mode VersusAI --games 1 --seed 7 --shots --date 2030-01-02 --data-dir '" +
                               folder.string() + "'");
  ASSERT_EQ(run.ExitCode, 0);
  ASSERT_EQ(run.Games.size(), 1u);
  const nlohmann::json& game = run.Games[0];
  ASSERT_TRUE(game["shots"].is_array());
  for (int player = 0; player < 2; ++player) {
    SCOPED_TRACE(player);
    // The player's own balls, and the marks the scoreboard shows for them.
    std::vector<nlohmann::json> balls;
    for (const auto& shot : game["shots"]) {
      if (shot["player"] == player) balls.push_back(shot);
    }
    int marks = 0;
    for (const auto& frame : game["players"][player]["frames"]) {
      std::istringstream parts(frame.get<std::string>());
      for (std::string mark; parts >> mark;) ++marks;
    }
    ASSERT_EQ(static_cast<int>(balls.size()), marks);
    EXPECT_EQ(balls.front()["frame"], 1);
    EXPECT_EQ(balls.front()["ball"], 1);
    EXPECT_EQ(balls.back()["frame"], 10);
    for (const auto& shot : balls) {
      for (const char* key : {"speed_release", "speed_at_pins", "board_at_arrows", "breakpoint_ft", "breakpoint_board",
                              "entry_angle", "board_at_pins", "fallen"}) {
        EXPECT_TRUE(shot.contains(key)) << key << " in " << shot.dump();
      }
      EXPECT_GT(shot["speed_release"].get<double>(), 3) << shot.dump();
      if (shot["strike"].get<bool>()) {
        EXPECT_EQ(shot["fallen"].size(), 10u) << shot.dump();
      }
    }
  }
  // Without --shots the line is as it always was.
  const HeadlessRun plain = Play("--scene TenPin --mode SinglePlayer --games 1 --seed 7 --date 2030-01-02 --data-dir '" +
                                 folder.string() + "'");
  ASSERT_EQ(plain.Games.size(), 1u);
  EXPECT_FALSE(plain.Games[0].contains("shots"));
}

// A left-handed player (the bowler setting) bowls left: the built-in bowler stands and spins as a
// left-hander, the boards count from the left gutter and still find the pocket.
TEST_F(HeadlessRunTest, ALeftHandedPlayersBallsCountBoardsFromTheLeftGutter) {
  BowlerSetting left;
  left.IsLeftHanded = true;
  ASSERT_TRUE(left.Save(folder));
  const HeadlessRun run = Play("--scene TenPin --mode VersusAI --games 1 --seed 7 --shots --date 2030-01-02 --data-dir '" +
                               folder.string() + "'");
  ASSERT_EQ(run.ExitCode, 0);
  ASSERT_EQ(run.Games.size(), 1u);
  int pocketHits = 0;
  int firstBalls = 0;
  for (const auto& shot : run.Games[0]["shots"]) {
    // The computer's balls are told by their spin, as before; the player's by the setting.
    if (shot["player"] != 0) continue;
    EXPECT_EQ(shot["hand"].get<std::string>(), "left") << shot.dump();
    if (shot["ball"] != 1) continue;
    ++firstBalls;
    const double board = shot["board_at_pins"].get<double>();
    if (board > 15 && board < 20) ++pocketHits;
  }
  // The built-in bowler strays as a person does (7 of 10 for a right-hander with this seed).
  EXPECT_GE(pocketHits * 2, firstBalls) << "a left-hander's pocket lies at board 17.5 from the left";
}

TEST(AppOptionsTest, DatesAndNamesAreCheckedStrictly) {
  struct Case {
    std::vector<std::string> Args;
    bool Ok;
  };
  const Case cases[] = {
      {{"--date", "2024-01-01"}, true},
      {{"--date", "2018-06-21"}, true},
      {{"--date", "9999-12-31"}, true},
      {{"--date", "24-1-1"}, false},
      {{"--date", "2024-1-01"}, false},
      {{"--date", "+2024-01-01"}, false},
      {{"--date", " 2024-01-01"}, false},
      {{"--date", "2024-01-01 "}, false},
      {{"--date", "2023-02-29"}, false},
      {{"--date", "2018-06-20"}, false},  // before the first day of the daily events' calendar
      {{"--date", "1987-02-27"}, false},
      {{"--sign-in", ""}, false},
      {{"--sign-in", "Ann"}, true},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = ParseAppOptions(c.Args, error);
    EXPECT_EQ(options.has_value(), c.Ok) << c.Args[0] << " '" << c.Args[1] << "'";
    EXPECT_EQ(error.empty(), c.Ok) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
