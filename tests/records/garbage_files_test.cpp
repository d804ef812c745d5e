#include <gtest/gtest.h>

#include "engine/random.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "records/privacy_settings_data.h"
#include "records_test_support.h"

class GarbageFilesTest : public RecordsTest {
protected:
  static std::size_t ErrorLines(const engine::LogCapture& log) {
    std::size_t count = 0;
    for (const auto& line : log.Lines()) count += line.Level == engine::LogLevel::Error ? 1 : 0;
    return count;
  }
};

// Random bytes of any length, usually behind a plausible version, in every record's file: each
// load ends cleanly, logs exactly when it failed, and a later save writes a sound file that
// reads back without a fault.
TEST_F(GarbageFilesTest, EveryRecordSurvivesRandomFiles) {
  const char* names[] = {"GameStatistic.bin", "PlayerSetting.bin", "202007082019.bin",
                         "DailyTournamentStatus.bin", "TenPinGameDailySeriesStatus.bin",
                         "HundredPinGameDailySeriesStatus.bin"};
  engine::Random random(1234);
  for (int round = 0; round < 150; ++round) {
    for (const char* name : names) {
      Bytes bytes(static_cast<std::size_t>(random.Range(0, 200)));
      for (auto& b : bytes) b = static_cast<std::uint8_t>(random.Range(0, 256));
      if (bytes.size() >= 4 && random.Value() < 0.7f) {
        bytes[0] = static_cast<std::uint8_t>(random.Range(-1, 8));
        bytes[1] = bytes[2] = bytes[3] = bytes[0] == 0xFF ? 0xFF : 0;
      }
      WriteBytes(folder / name, bytes);
    }
    engine::LogCapture log;
    GameStatistic statistic(folder);
    PlayerSetting setting(folder);
    PrivacySettingsData privacy(folder);
    DailyTournamentStatus tournament(folder);
    TenPinGameDailySeriesStatus tenPin(folder);
    HundredPinGameDailySeriesStatus hundredPin(folder);
    const int failures = statistic.LoadFailed() + setting.LoadFailed() + privacy.LoadFailed() +
                         tournament.LoadFailed() + tenPin.LoadFailed() + hundredPin.LoadFailed();
    ASSERT_GE(ErrorLines(log), static_cast<std::size_t>(failures));
    ASSERT_EQ(ErrorLines(log) == 0, failures == 0);
    const std::size_t loadLines = ErrorLines(log);

    statistic.Save();
    setting.Save();
    tournament.Save();
    EXPECT_EQ(GameStatistic(folder).Encode(), statistic.Encode());
    EXPECT_EQ(PlayerSetting(folder).Encode(), setting.Encode());
    EXPECT_EQ(DailyTournamentStatus(folder).Encode(), tournament.Encode());
    EXPECT_EQ(ErrorLines(log), loadLines);
  }
}
