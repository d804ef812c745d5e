// A child process saves every record in a tight loop and is killed again and again, some kills
// landing inside a save (the temporary file half written, or written and not yet renamed). After
// each kill every file must read back soundly, and no field may be lower than before: each child
// starts from what it loads, as the game does, and only ever raises its fields.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <new>
#include <thread>

#include "engine/random.h"
#include "engine/storage.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "records/privacy_settings_data.h"
#include "records/record_fields.h"
#include "records_test_support.h"

namespace {

using Phase = engine::Storage::WritePhase;

// Shared between the test and its child, so the test knows where the child was when stopped.
struct SharedState {
  std::atomic<int> Phase{-1};          // the last write phase reached; -1 between saves
  std::atomic<int> SavesStarted{0};
  std::atomic<int> StopAtPhase{-1};    // the child stops itself here...
  std::atomic<int> StopAtSave{0};      // ...in this save (counted from 1)
};
SharedState* shared = nullptr;

void ObserveWrite(Phase phase) {
  const int value = static_cast<int>(phase);
  if (phase == Phase::TemporaryOpened) ++shared->SavesStarted;
  shared->Phase = phase == Phase::Renamed ? -1 : value;
  if (value == shared->StopAtPhase && shared->SavesStarted == shared->StopAtSave) ::raise(SIGSTOP);
}

// The six records of one data folder.
struct AllRecords {
  explicit AllRecords(const std::filesystem::path& folder)
      : Statistic(folder), Setting(folder), Tournament(folder), TenPin(folder), HundredPin(folder), Privacy(folder) {}
  GameStatistic Statistic;
  PlayerSetting Setting;
  DailyTournamentStatus Tournament;
  TenPinGameDailySeriesStatus TenPin;
  HundredPinGameDailySeriesStatus HundredPin;
  PrivacySettingsData Privacy;

  bool AnyLoadFailed() const {
    return Statistic.LoadFailed() || Setting.LoadFailed() || Tournament.LoadFailed() || TenPin.LoadFailed() ||
           HundredPin.LoadFailed() || Privacy.LoadFailed();
  }

  // Every number the files hold, in one list.
  std::vector<long long> Numbers() const {
    const GameStatistic& s = Statistic;
    std::vector<long long> n = {s.TenPinGameTodaysBestScore, s.TenPinGameTodaysBestScoreDate.DaysSinceEpoch(),
                                s.TenPinGameAllTimeBestScore, s.TenPinGamePerfectGameCount,
                                s.TenPinGameVersusAIAmateurWinCount, s.TenPinGameVersusAIProfessionalWinCount,
                                s.TenPinGameVersusAIWorldClassWinCount, s.HundredPinGameTodaysBestScore,
                                s.HundredPinGameTodaysBestScoreDate.DaysSinceEpoch(), s.HundredPinGameAllTimeBestScore,
                                s.HundredPinGamePerfectGameCount, s.TenPinGameOnlineVersusWinCount,
                                s.TenPinGameDailyTournamentMatchWinCount, s.TenPinGameDailyTournamentTitleWinCount,
                                s.TenPinGameDailySeriesTodaysScore, s.TenPinGameDailySeriesTodaysScoreDate.DaysSinceEpoch(),
                                s.TenPinGameDailySeriesAllTimeBestScore, s.HundredPinGameDailySeriesTodaysScore,
                                s.HundredPinGameDailySeriesTodaysScoreDate.DaysSinceEpoch(),
                                s.HundredPinGameDailySeriesAllTimeBestScore, s.AngryBowlStagesCleared,
                                s.SplitsChallengeStagesCleared};
    n.insert(n.end(), {Setting.BallAppearanceIndices[0], Setting.BallAppearanceIndices[1],
                       static_cast<long long>(Setting.BallHookRatings[0] * 100),
                       static_cast<long long>(Setting.BallHookRatings[1] * 100), Setting.PinAppearanceIndex,
                       Setting.TenPinAlleyAppearanceIndex, Setting.HundredPinAlleyAppearanceIndex,
                       Setting.TenPinAlleyPreferredOilPatternIndex});
    for (const DailySeriesStatus* series : {static_cast<const DailySeriesStatus*>(&TenPin),
                                            static_cast<const DailySeriesStatus*>(&HundredPin)}) {
      n.insert(n.end(), {series->LastEnterDate.DaysSinceEpoch(), series->GameIndex, series->GameScores[0],
                         series->GameScores[1], series->GameScores[2]});
    }
    n.insert(n.end(), {Tournament.LastEnterDate.DaysSinceEpoch(), Tournament.RoundIndex});
    return n;
  }

  // Raises every field to what the k-th save of the loop holds (never lowering one).
  void RaiseTo(int k) {
    auto up = [](int& field, int value) { field = std::max(field, value); };
    auto upDate = [](engine::Date& field, int k) {
      const engine::Date date = engine::Date::FromDaysSinceEpoch(FirstCalendarDay.DaysSinceEpoch() + k);
      field = std::max(field, date);
    };
    GameStatistic& s = Statistic;
    for (int* count : {&s.TenPinGamePerfectGameCount, &s.TenPinGameVersusAIAmateurWinCount,
                       &s.TenPinGameVersusAIProfessionalWinCount, &s.TenPinGameVersusAIWorldClassWinCount,
                       &s.HundredPinGamePerfectGameCount, &s.TenPinGameOnlineVersusWinCount,
                       &s.TenPinGameDailyTournamentMatchWinCount, &s.TenPinGameDailyTournamentTitleWinCount}) {
      up(*count, k);
    }
    for (int* score : {&s.TenPinGameTodaysBestScore, &s.TenPinGameAllTimeBestScore}) up(*score, std::min(k, 300));
    for (int* score : {&s.HundredPinGameTodaysBestScore, &s.HundredPinGameAllTimeBestScore}) up(*score, std::min(k, 3000));
    up(s.TenPinGameDailySeriesTodaysScore, std::min(k, 900));
    up(s.TenPinGameDailySeriesAllTimeBestScore, std::min(k, 900));
    up(s.HundredPinGameDailySeriesTodaysScore, std::min(k, 9000));
    up(s.HundredPinGameDailySeriesAllTimeBestScore, std::min(k, 9000));
    up(s.AngryBowlStagesCleared, std::min(k, GameStatistic::AngryBowlStageCount));
    up(s.SplitsChallengeStagesCleared, std::min(k, GameStatistic::SplitsChallengeStageCount));
    for (engine::Date* date : {&s.TenPinGameTodaysBestScoreDate, &s.HundredPinGameTodaysBestScoreDate,
                               &s.TenPinGameDailySeriesTodaysScoreDate, &s.HundredPinGameDailySeriesTodaysScoreDate}) {
      upDate(*date, k);
    }
    up(Setting.BallAppearanceIndices[0], std::min(k, 7));
    up(Setting.BallAppearanceIndices[1], std::min(k, 7));
    Setting.BallHookRatings[0] = std::max(Setting.BallHookRatings[0], std::min(3.0f + k * 0.01f, 10.0f));
    Setting.BallHookRatings[1] = std::max(Setting.BallHookRatings[1], std::min(1.0f + k * 0.01f, 10.0f));
    up(Setting.PinAppearanceIndex, std::min(k, 3));
    up(Setting.TenPinAlleyAppearanceIndex, std::min(9 + k, 10));
    up(Setting.HundredPinAlleyAppearanceIndex, 10);
    up(Setting.TenPinAlleyPreferredOilPatternIndex, std::min(k, 8));
    for (DailySeriesStatus* series : {static_cast<DailySeriesStatus*>(&TenPin), static_cast<DailySeriesStatus*>(&HundredPin)}) {
      upDate(series->LastEnterDate, k);
      up(series->GameIndex, std::min(k, 2));
      for (int& score : series->GameScores) up(score, std::min(k, 300));
    }
    upDate(Tournament.LastEnterDate, k);
    up(Tournament.RoundIndex, std::min(k, 4));
    Privacy.IsConfirmed = true;
  }

  void SaveAll() {
    Statistic.Save();
    Setting.Save();
    Tournament.Save();
    TenPin.Save();
    HundredPin.Save();
    Privacy.Save();
  }
};

// The child: loads, then raises and saves everything until it is killed.
[[noreturn]] void SaveInALoop(const std::filesystem::path& folder) {
  engine::Storage::SetWriteObserver(ObserveWrite);
  AllRecords records(folder);
  int k = records.Statistic.TenPinGamePerfectGameCount;
  for (int i = 0; i < 200000; ++i) {
    records.RaiseTo(++k);
    records.SaveAll();
  }
  ::_exit(0);
}

bool WaitUntilStopped(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = ::waitpid(child, &status, WUNTRACED | WNOHANG);
    if (done == child) return WIFSTOPPED(status);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

}  // namespace

class KillDuringSavesTest : public RecordsTest {};

TEST_F(KillDuringSavesTest, EveryFileReadsBackAndNoFieldGoesDown) {
  void* memory = ::mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  shared = new (memory) SharedState();

  constexpr int Kills = 60;
  engine::Random random(2108);
  int killsInsideSave = 0, killsInsideRename = 0, filesChecked = 0, fieldsLowered = 0;
  std::vector<long long> before;
  for (int kill = 0; kill < Kills; ++kill) {
    shared->Phase = -1;
    shared->SavesStarted = 0;
    // A third of the kills wait for a chosen save to have its temporary file written (the rename
    // not yet done), a third stop a save with its temporary file just opened, the rest land
    // wherever a short random wait leaves the child.
    const int way = kill % 3;
    shared->StopAtPhase = way == 0 ? static_cast<int>(Phase::TemporaryWritten)
                          : way == 1 ? static_cast<int>(Phase::TemporaryOpened)
                                     : -1;
    shared->StopAtSave = random.Range(1, 13);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveInALoop(folder);

    if (way == 2) {
      std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 4000)));
      ::kill(child, SIGSTOP);
    }
    const bool stopped = WaitUntilStopped(child, std::chrono::seconds(5));
    const int phase = shared->Phase;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(stopped) << "kill " << kill << ": the child never reached its stop";
    killsInsideSave += phase >= 0 ? 1 : 0;
    killsInsideRename += phase == static_cast<int>(Phase::TemporaryWritten) ? 1 : 0;

    engine::LogCapture log;
    const AllRecords after(folder);
    filesChecked += 6;
    EXPECT_FALSE(after.AnyLoadFailed()) << "kill " << kill;
    EXPECT_TRUE(log.Lines().empty()) << "kill " << kill << ": " << log.Lines().front().Text;
    const std::vector<long long> now = after.Numbers();
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (now[i] < before[i]) {
        ++fieldsLowered;
        ADD_FAILURE() << "kill " << kill << ": field " << i << " went down from " << before[i] << " to " << now[i];
      }
    }
    before = now;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_NE(entry.path().extension(), ".damaged") << entry.path();
  }
  EXPECT_GE(killsInsideRename, Kills / 3);
  EXPECT_EQ(fieldsLowered, 0);
  std::cout << "kills: " << Kills << ", inside a save: " << killsInsideSave << " (" << killsInsideRename
            << " between the written temporary file and its rename), files checked: " << filesChecked
            << ", fields lowered: " << fieldsLowered << "\n";
  ::munmap(memory, sizeof(SharedState));
  shared = nullptr;
}
