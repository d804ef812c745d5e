#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "records/score_history.h"
#include "records_test_support.h"
#include "support/tool_run.h"

namespace {
struct ToolRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};
}  // namespace

class RecordsToolTest : public RecordsTest {
protected:
  ToolRun Run(const std::string& arguments) {
    const auto errPath = folder / "stderr.txt";
    test_support::ToolOutput tool =
        test_support::RunSixtyfeetTool("records " + arguments + " 2>'" + errPath.string() + "'");
    ToolRun run;
    run.Out = std::move(tool.Out);
    run.ExitCode = tool.ExitCode;
    const Bytes err = ReadBytes(errPath);
    run.Err.assign(err.begin(), err.end());
    std::filesystem::remove(errPath);
    return run;
  }
  std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
};

TEST_F(RecordsToolTest, DumpsAVersion1StatisticWithDefaultsForTheRest) {
  Bytes file;
  PutInts(file, {1, 187, 2024, 3, 1, 250, 1, 2, 3, 4, 900, 2024, 2, 29, 1200, 5});
  ASSERT_EQ(file.size(), 64u);
  WriteBytes(folder / "GameStatistic.bin", file);
  const ToolRun run = Run("dump " + Quoted(folder / "GameStatistic.bin"));
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const auto json = nlohmann::json::parse(run.Out);
  EXPECT_EQ(json["Version"], 1);
  EXPECT_EQ(json["TenPinGameTodaysBestScore"], 187);
  EXPECT_EQ(json["TenPinGameTodaysBestScoreDate"], "2024-03-01");
  EXPECT_EQ(json["HundredPinGameTodaysBestScoreDate"], "2024-02-29");
  EXPECT_EQ(json["HundredPinGamePerfectGameCount"], 5);
  EXPECT_EQ(json["TenPinGameOnlineVersusWinCount"], 0);
  EXPECT_EQ(json["TenPinGameDailySeriesTodaysScoreDate"], "1987-02-28");
  EXPECT_EQ(json["SplitsChallengeStagesCleared"], 0);
  EXPECT_EQ(json.size(), 23u) << "the version and all 22 fields";
  EXPECT_TRUE(run.Err.empty());
}

TEST_F(RecordsToolTest, DumpsASavedPlayerSettingWithBothBalls) {
  PlayerSetting s(folder);
  s.BallAppearanceIndices = {2, 7};
  s.BallHookRatings = {2.5f, 4.0f};
  s.IsCrowdsSoundsEnabled = false;
  s.Save();
  // Under another name the kind must be given.
  std::filesystem::copy_file(s.SaveFileName(), folder / "backup.bin");
  ASSERT_EQ(Run("dump " + Quoted(folder / "backup.bin")).ExitCode, 2);

  const ToolRun run = Run("dump " + Quoted(folder / "backup.bin") + " --kind PlayerSetting");
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const auto json = nlohmann::json::parse(run.Out);
  EXPECT_EQ(json["Version"], 5);
  EXPECT_EQ(json["BallAppearanceIndices"], nlohmann::json::array({2, 7}));
  EXPECT_EQ(json["BallHookRatings"], nlohmann::json::array({2.5, 4.0}));
  EXPECT_EQ(json["TenPinAlleyAppearanceIndex"], 9);
  EXPECT_EQ(json["IsCrowdsSoundsEnabled"], false);
}

TEST_F(RecordsToolTest, DamagedFilePrintsWhatWasReadAndFails) {
  Bytes file;
  PutInts(file, {1, 2024, 3, 1});
  file.insert(file.end(), {0, 1});
  PutInts(file, {2, 180});  // game 2 and 3 scores missing
  const auto path = folder / "TenPinGameDailySeriesStatus.bin";
  WriteBytes(path, file);
  const ToolRun run = Run("dump " + Quoted(path));
  EXPECT_EQ(run.ExitCode, 1);
  const auto json = nlohmann::json::parse(run.Out);
  EXPECT_EQ(json["LastEnterDate"], "2024-03-01");
  EXPECT_EQ(json["IsMatchInProgress"], true);
  EXPECT_EQ(json["GameIndex"], 2);
  EXPECT_EQ(json["GameScores"], nlohmann::json::array({180, 0, 0}));
  EXPECT_NE(run.Err.find("Load " + path.string() + " failed."), std::string::npos) << run.Err;

  WriteBytes(folder / "DailyTournamentStatus.bin", {7, 0});
  const ToolRun tiny = Run("dump " + Quoted(folder / "DailyTournamentStatus.bin"));
  EXPECT_EQ(tiny.ExitCode, 1);
  EXPECT_TRUE(nlohmann::json::parse(tiny.Out)["Version"].is_null());
}

TEST_F(RecordsToolTest, DumpsTheScoreHistoryAndFailsOnADamagedOne) {
  ScoreHistory history(folder);
  history.Add(187);
  history.Add(300);
  ASSERT_TRUE(history.Save());
  const ToolRun run = Run("dump " + Quoted(history.Path()));
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(nlohmann::json::parse(run.Out)["TenPinScores"], nlohmann::json::array({187, 300}));

  const Bytes damaged = {'{', '"', 'v'};
  WriteBytes(history.Path(), damaged);
  const ToolRun bad = Run("dump " + Quoted(history.Path()));
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_NE(bad.Err.find("failed."), std::string::npos) << bad.Err;
}

TEST_F(RecordsToolTest, BadArgumentsAreOneLineErrors) {
  WriteBytes(folder / "202007082019.bin", {1, 0, 0, 0, 1, 0});
  const std::string cases[] = {
      "",
      "list",
      "dump",
      "dump " + Quoted(folder / "GameStatistic.bin"),  // no such file
      "dump " + Quoted(folder / "202007082019.bin") + " --kind Nonsense",
      "dump " + Quoted(folder / "202007082019.bin") + " --kind",
      "dump " + Quoted(folder),
  };
  for (const std::string& arguments : cases) {
    const ToolRun run = Run(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments;
    EXPECT_TRUE(run.Out.empty()) << arguments;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << arguments << ": " << run.Err;
  }
  const ToolRun privacy = Run("dump " + Quoted(folder / "202007082019.bin"));
  EXPECT_EQ(privacy.ExitCode, 0);
  EXPECT_EQ(nlohmann::json::parse(privacy.Out)["IsConfirmed"], true);

  const ToolRun help = Run("dump --help");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_NE(help.Out.find("records dump FILE"), std::string::npos);
}
