#include <gtest/gtest.h>

#include <functional>

#include "engine/storage.h"
#include "records/game_statistic.h"
#include "records_test_support.h"

namespace {
// The first `size` bytes of a record saved with FillDistinct, under another version number.
Bytes DistinctFile(std::int32_t version, std::size_t size) {
  GameStatistic s(std::filesystem::path{}, DefaultsOnly{});
  FillDistinct(s);
  Bytes bytes = s.Encode();
  bytes.resize(size);
  bytes[0] = static_cast<std::uint8_t>(version);
  bytes[1] = bytes[2] = bytes[3] = version < 0 ? 0xFF : 0x00;
  return bytes;
}

// The record after FillDistinct, with the fields a short read never reaches put back to defaults.
GameStatistic ExpectedUpTo(const std::function<void(GameStatistic&)>& keepDefaults) {
  GameStatistic s(std::filesystem::path{}, DefaultsOnly{});
  FillDistinct(s);
  keepDefaults(s);
  return s;
}

void ResetAfterVersion1(GameStatistic& s) {
  s.TenPinGameOnlineVersusWinCount = 0;
  s.TenPinGameDailyTournamentMatchWinCount = 0;
  s.TenPinGameDailyTournamentTitleWinCount = 0;
  s.TenPinGameDailySeriesTodaysScore = 0;
  s.TenPinGameDailySeriesTodaysScoreDate = DefaultRecordDate;
  s.TenPinGameDailySeriesAllTimeBestScore = 0;
  s.HundredPinGameDailySeriesTodaysScore = 0;
  s.HundredPinGameDailySeriesTodaysScoreDate = DefaultRecordDate;
  s.HundredPinGameDailySeriesAllTimeBestScore = 0;
  s.AngryBowlStagesCleared = 0;
  s.SplitsChallengeStagesCleared = 0;
}
}  // namespace

class GameStatisticTest : public RecordsTest {};

TEST_F(GameStatisticTest, FirstStartHasDefaultsWritesNothingLogsNothing) {
  engine::LogCapture log;
  GameStatistic s(folder);
  EXPECT_EQ(s.Encode(), GameStatistic(folder, DefaultsOnly{}).Encode());
  EXPECT_EQ(s.TenPinGameTodaysBestScoreDate, (engine::Date{1987, 2, 28}));
  EXPECT_EQ(s.HundredPinGameDailySeriesTodaysScoreDate, (engine::Date{1987, 2, 28}));
  EXPECT_FALSE(s.LoadFailed());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(GameStatistic::AngryBowlStageCount, 30);
  EXPECT_EQ(GameStatistic::SplitsChallengeStageCount, 10);
}

TEST_F(GameStatisticTest, DefaultFolderIsTheDataFolder) {
  engine::Storage::SetDataFolder(folder);
  GameStatistic s;
  EXPECT_EQ(s.SaveFileName(), (folder / "GameStatistic.bin").string());
}

TEST_F(GameStatisticTest, SavesTheVersion6LayoutAndReadsItBack) {
  GameStatistic s(folder);
  FillDistinct(s);
  s.Save();
  const Bytes bytes = ReadBytes(s.SaveFileName());
  ASSERT_EQ(bytes.size(), 124u);
  EXPECT_EQ(IntAt(bytes, 0), 6);
  EXPECT_EQ(IntAt(bytes, 4), 187);
  EXPECT_EQ(IntAt(bytes, 8), 2024);
  EXPECT_EQ(IntAt(bytes, 60), 1);     // HundredPinGamePerfectGameCount
  EXPECT_EQ(IntAt(bytes, 64), 21);    // TenPinGameOnlineVersusWinCount
  EXPECT_EQ(IntAt(bytes, 80), 2023);  // TenPinGameDailySeriesTodaysScoreDate
  EXPECT_EQ(IntAt(bytes, 112), 2504);
  EXPECT_EQ(IntAt(bytes, 116), 17);
  EXPECT_EQ(IntAt(bytes, 120), 9);

  GameStatistic back(folder);
  EXPECT_EQ(back.Encode(), s.Encode());
  EXPECT_FALSE(back.LoadFailed());
}

TEST_F(GameStatisticTest, Version1FileLoadsItsElevenFieldsAndSavesAsVersion6) {
  WriteBytes(folder / "GameStatistic.bin", DistinctFile(1, 64));
  engine::LogCapture log;
  GameStatistic s(folder);
  EXPECT_EQ(s.Encode(), ExpectedUpTo(ResetAfterVersion1).Encode());
  EXPECT_EQ(s.TenPinGameDailySeriesTodaysScoreDate, DefaultRecordDate);
  EXPECT_TRUE(log.Lines().empty());

  s.Save();
  const Bytes saved = ReadBytes(s.SaveFileName());
  EXPECT_EQ(saved.size(), 124u);
  EXPECT_EQ(IntAt(saved, 0), 6);
}

// Files of other versions, cut short or holding a damaged field: every field the file holds
// soundly is kept, and each fault is one log line.
TEST_F(GameStatisticTest, LoadsEveryFieldTheFileHoldsSoundly) {
  const GameStatistic defaults(folder, DefaultsOnly{});
  Bytes badFirstDate = DistinctFile(6, 124);
  std::fill(badFirstDate.begin() + 8, badFirstDate.begin() + 20, 0);
  Bytes badLastDate = DistinctFile(6, 124);
  badLastDate[104] = 13;  // HundredPinGameDailySeriesTodaysScoreDate month 13
  Bytes future = DistinctFile(9, 124);
  future.resize(400, 0xEE);
  const auto keepAll = [](GameStatistic&) {};

  struct Case {
    const char* Name;
    Bytes File;
    GameStatistic Expected;
    std::size_t LogLines;  // 0: read soundly
  };
  const Case cases[] = {
      {"version 0 with nothing after it reads nothing", DistinctFile(0, 4), defaults, 0},
      {"a later version reads like version 6", future, ExpectedUpTo(keepAll), 0},
      {"version 2 stops after its group", DistinctFile(2, 68),
       ExpectedUpTo([](GameStatistic& s) {
         const int online = s.TenPinGameOnlineVersusWinCount;
         ResetAfterVersion1(s);
         s.TenPinGameOnlineVersusWinCount = online;
       }),
       0},
      {"version 5 keeps the Splits Challenge default", DistinctFile(5, 120),
       ExpectedUpTo([](GameStatistic& s) { s.SplitsChallengeStagesCleared = 0; }), 0},
      // The groups' layout never changes, so a version the file's length contradicts is damaged.
      {"version 0 before a whole file", DistinctFile(0, 124), ExpectedUpTo(keepAll), 1},
      {"negative version before a whole file", DistinctFile(-3, 124), ExpectedUpTo(keepAll), 1},
      {"version 2 before a whole file", DistinctFile(2, 124), ExpectedUpTo(keepAll), 1},
      {"first date 0-0-0 is read past", badFirstDate,
       ExpectedUpTo([](GameStatistic& s) { s.TenPinGameTodaysBestScoreDate = DefaultRecordDate; }), 1},
      {"bad last date is read past", badLastDate,
       ExpectedUpTo([](GameStatistic& s) { s.HundredPinGameDailySeriesTodaysScoreDate = DefaultRecordDate; }), 1},
      {"cut in the middle of a date", DistinctFile(6, 54),
       ExpectedUpTo([](GameStatistic& s) {
         ResetAfterVersion1(s);
         s.HundredPinGameTodaysBestScoreDate = DefaultRecordDate;
         s.HundredPinGameAllTimeBestScore = 0;
         s.HundredPinGamePerfectGameCount = 0;
       }),
       1},
      {"cut in the middle of the last field", DistinctFile(6, 122),
       ExpectedUpTo([](GameStatistic& s) { s.SplitsChallengeStagesCleared = 0; }), 1},
      {"cut inside the version", DistinctFile(6, 3), defaults, 1},
      {"empty file", Bytes{}, defaults, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(folder / "GameStatistic.bin", c.File);
    engine::LogCapture log;
    GameStatistic s(folder);
    EXPECT_EQ(s.Encode(), c.Expected.Encode());
    EXPECT_EQ(s.LoadFailed(), c.LogLines > 0);
    ASSERT_EQ(log.Lines().size(), c.LogLines);
    for (const auto& line : log.Lines()) {
      EXPECT_EQ(line.Level, engine::LogLevel::Error);
      EXPECT_EQ(line.Text.rfind("Load " + s.SaveFileName(), 0), 0u) << line.Text;
    }
  }
  // A file cut short says so in the words every failed load uses.
  WriteBytes(folder / "GameStatistic.bin", DistinctFile(6, 122));
  engine::LogCapture log;
  const GameStatistic cut(folder);
  EXPECT_TRUE(log.Contains("Load " + cut.SaveFileName() + " failed. It ends inside SplitsChallengeStagesCleared"));
}

// A save that cannot be written keeps the previous file whole and the record in memory.
TEST_F(GameStatisticTest, FailedSaveKeepsThePreviousFile) {
  GameStatistic s(folder);
  FillDistinct(s);
  s.Save();
  const Bytes before = ReadBytes(s.SaveFileName());

  std::filesystem::create_directories(s.SaveFileName() + ".tmp/blocker");
  s.TenPinGameAllTimeBestScore = 300;
  engine::LogCapture log;
  s.Save();
  EXPECT_TRUE(log.Contains("Save " + s.SaveFileName() + " failed."));
  EXPECT_EQ(ReadBytes(s.SaveFileName()), before);
  EXPECT_EQ(s.TenPinGameAllTimeBestScore, 300);

  std::filesystem::remove_all(s.SaveFileName() + ".tmp");
  s.Save();
  EXPECT_EQ(GameStatistic(folder).TenPinGameAllTimeBestScore, 300);
}

TEST_F(GameStatisticTest, UnreadableFileOrFolderKeepsDefaultsWithoutCrashing) {
  std::filesystem::create_directory(folder / "GameStatistic.bin");
  {
    engine::LogCapture log;
    GameStatistic s(folder);
    EXPECT_TRUE(s.LoadFailed());
    EXPECT_TRUE(log.Contains("Load " + s.SaveFileName() + " failed."));
    EXPECT_EQ(s.Encode(), GameStatistic(folder, DefaultsOnly{}).Encode());
  }

  // A data folder that cannot exist: the folder's own line, defaults, and a failed save.
  WriteBytes(folder / "plain", {1});
  engine::Storage::SetDataFolder(folder / "plain" / "data");
  engine::LogCapture log;
  GameStatistic s;
  EXPECT_FALSE(s.LoadFailed());
  EXPECT_TRUE(log.Contains("cannot be created"));
  s.Save();
  EXPECT_TRUE(log.Contains("Save " + s.SaveFileName() + " failed."));
}
