#include "records/game_statistic.h"

#include "engine/storage.h"

GameStatistic::GameStatistic() : GameStatistic(engine::Storage::DataFolder()) {}

GameStatistic::GameStatistic(std::filesystem::path folder) : folder(std::move(folder)) { Load(); }

GameStatistic::GameStatistic(std::filesystem::path folder, DefaultsOnly) : folder(std::move(folder)) {}

std::string GameStatistic::SaveFileName() const { return (folder / FileName).string(); }

void GameStatistic::Save() { WriteRecordFile(SaveFileName(), Encode()); }

void GameStatistic::Load() {
  const LoadOutcome outcome =
      LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); });
  loadFailed = outcome == LoadOutcome::ReadFailed || outcome == LoadOutcome::Unreadable;
}

std::vector<std::uint8_t> GameStatistic::Encode() const {
  RecordWriter w;
  w.WriteInt(CurrentVersion);
  w.WriteInt(TenPinGameTodaysBestScore);
  w.WriteDate(TenPinGameTodaysBestScoreDate);
  w.WriteInt(TenPinGameAllTimeBestScore);
  w.WriteInt(TenPinGamePerfectGameCount);
  w.WriteInt(TenPinGameVersusAIAmateurWinCount);
  w.WriteInt(TenPinGameVersusAIProfessionalWinCount);
  w.WriteInt(TenPinGameVersusAIWorldClassWinCount);
  w.WriteInt(HundredPinGameTodaysBestScore);
  w.WriteDate(HundredPinGameTodaysBestScoreDate);
  w.WriteInt(HundredPinGameAllTimeBestScore);
  w.WriteInt(HundredPinGamePerfectGameCount);
  w.WriteInt(TenPinGameOnlineVersusWinCount);
  w.WriteInt(TenPinGameDailyTournamentMatchWinCount);
  w.WriteInt(TenPinGameDailyTournamentTitleWinCount);
  w.WriteInt(TenPinGameDailySeriesTodaysScore);
  w.WriteDate(TenPinGameDailySeriesTodaysScoreDate);
  w.WriteInt(TenPinGameDailySeriesAllTimeBestScore);
  w.WriteInt(HundredPinGameDailySeriesTodaysScore);
  w.WriteDate(HundredPinGameDailySeriesTodaysScoreDate);
  w.WriteInt(HundredPinGameDailySeriesAllTimeBestScore);
  w.WriteInt(AngryBowlStagesCleared);
  w.WriteInt(SplitsChallengeStagesCleared);
  return w.Bytes();
}

bool GameStatistic::Decode(std::span<const std::uint8_t> bytes) {
  RecordReader reader(bytes);
  ReadGroups(reader);
  return !reader.Failed();
}

void GameStatistic::ReadGroups(RecordReader& r) {
  std::int32_t version = 0;
  if (!r.ReadInt(version) || version < 1) {
    return;
  }
  r.ReadInt(TenPinGameTodaysBestScore);
  r.ReadDate(TenPinGameTodaysBestScoreDate);
  r.ReadInt(TenPinGameAllTimeBestScore);
  r.ReadInt(TenPinGamePerfectGameCount);
  r.ReadInt(TenPinGameVersusAIAmateurWinCount);
  r.ReadInt(TenPinGameVersusAIProfessionalWinCount);
  r.ReadInt(TenPinGameVersusAIWorldClassWinCount);
  r.ReadInt(HundredPinGameTodaysBestScore);
  r.ReadDate(HundredPinGameTodaysBestScoreDate);
  r.ReadInt(HundredPinGameAllTimeBestScore);
  r.ReadInt(HundredPinGamePerfectGameCount);
  if (version < 2) {
    return;
  }
  r.ReadInt(TenPinGameOnlineVersusWinCount);
  if (version < 3) {
    return;
  }
  r.ReadInt(TenPinGameDailyTournamentMatchWinCount);
  r.ReadInt(TenPinGameDailyTournamentTitleWinCount);
  if (version < 4) {
    return;
  }
  r.ReadInt(TenPinGameDailySeriesTodaysScore);
  r.ReadDate(TenPinGameDailySeriesTodaysScoreDate);
  r.ReadInt(TenPinGameDailySeriesAllTimeBestScore);
  r.ReadInt(HundredPinGameDailySeriesTodaysScore);
  r.ReadDate(HundredPinGameDailySeriesTodaysScoreDate);
  r.ReadInt(HundredPinGameDailySeriesAllTimeBestScore);
  if (version < 5) {
    return;
  }
  r.ReadInt(AngryBowlStagesCleared);
  if (version < 6) {
    return;
  }
  r.ReadInt(SplitsChallengeStagesCleared);
}
