#include "records/game_statistic.h"

#include "engine/storage.h"
#include "records/record_fields.h"

GameStatistic::GameStatistic() : GameStatistic(engine::Storage::DataFolder()) {}

GameStatistic::GameStatistic(std::filesystem::path folder) : folder(std::move(folder)) { Load(); }

GameStatistic::GameStatistic(std::filesystem::path folder, DefaultsOnly) : folder(std::move(folder)) {}

std::string GameStatistic::SaveFileName() const { return (folder / FileName).string(); }

void GameStatistic::Save() { SaveRecordFile(SaveFileName(), Encode(), fileState); }

void GameStatistic::Load() {
  LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); }, fileState);
}

namespace {
constexpr IntLimits TenPinScore{0, 300};
constexpr IntLimits HundredPinScore{0, 3000};
constexpr IntLimits TenPinSeriesScore{0, 900};
constexpr IntLimits HundredPinSeriesScore{0, 9000};
}  // namespace

template <typename Self, typename Fields>
void GameStatistic::VisitFields(Self& s, Fields& f) {
  f.Group(1);
  f.Int("TenPinGameTodaysBestScore", s.TenPinGameTodaysBestScore, TenPinScore);
  f.Date("TenPinGameTodaysBestScoreDate", s.TenPinGameTodaysBestScoreDate);
  f.Int("TenPinGameAllTimeBestScore", s.TenPinGameAllTimeBestScore, TenPinScore);
  f.Int("TenPinGamePerfectGameCount", s.TenPinGamePerfectGameCount, CountLimits);
  f.Int("TenPinGameVersusAIAmateurWinCount", s.TenPinGameVersusAIAmateurWinCount, CountLimits);
  f.Int("TenPinGameVersusAIProfessionalWinCount", s.TenPinGameVersusAIProfessionalWinCount, CountLimits);
  f.Int("TenPinGameVersusAIWorldClassWinCount", s.TenPinGameVersusAIWorldClassWinCount, CountLimits);
  f.Int("HundredPinGameTodaysBestScore", s.HundredPinGameTodaysBestScore, HundredPinScore);
  f.Date("HundredPinGameTodaysBestScoreDate", s.HundredPinGameTodaysBestScoreDate);
  f.Int("HundredPinGameAllTimeBestScore", s.HundredPinGameAllTimeBestScore, HundredPinScore);
  f.Int("HundredPinGamePerfectGameCount", s.HundredPinGamePerfectGameCount, CountLimits);
  f.Group(2);
  f.Int("TenPinGameOnlineVersusWinCount", s.TenPinGameOnlineVersusWinCount, CountLimits);
  f.Group(3);
  f.Int("TenPinGameDailyTournamentMatchWinCount", s.TenPinGameDailyTournamentMatchWinCount, CountLimits);
  f.Int("TenPinGameDailyTournamentTitleWinCount", s.TenPinGameDailyTournamentTitleWinCount, CountLimits);
  f.Group(4);
  f.Int("TenPinGameDailySeriesTodaysScore", s.TenPinGameDailySeriesTodaysScore, TenPinSeriesScore);
  f.Date("TenPinGameDailySeriesTodaysScoreDate", s.TenPinGameDailySeriesTodaysScoreDate);
  f.Int("TenPinGameDailySeriesAllTimeBestScore", s.TenPinGameDailySeriesAllTimeBestScore, TenPinSeriesScore);
  f.Int("HundredPinGameDailySeriesTodaysScore", s.HundredPinGameDailySeriesTodaysScore, HundredPinSeriesScore);
  f.Date("HundredPinGameDailySeriesTodaysScoreDate", s.HundredPinGameDailySeriesTodaysScoreDate);
  f.Int("HundredPinGameDailySeriesAllTimeBestScore", s.HundredPinGameDailySeriesAllTimeBestScore,
        HundredPinSeriesScore);
  f.Group(5);
  f.Int("AngryBowlStagesCleared", s.AngryBowlStagesCleared, IntLimits{0, AngryBowlStageCount});
  f.Group(6);
  f.Int("SplitsChallengeStagesCleared", s.SplitsChallengeStagesCleared, IntLimits{0, SplitsChallengeStageCount});
}

std::vector<std::uint8_t> GameStatistic::Encode() const {
  return EncodeFields(CurrentVersion, [this](auto& fields) { VisitFields(*this, fields); });
}

bool GameStatistic::Decode(std::span<const std::uint8_t> bytes) {
  return DecodeFields(bytes, SaveFileName(), [this](auto& fields) { VisitFields(*this, fields); });
}
