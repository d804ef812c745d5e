// The player's statistics: best scores of the day and of all time, perfect games, wins and the
// mini-games' progress, kept in "GameStatistic.bin".
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "records/record_file.h"

class GameStatistic {
public:
  static constexpr const char* FileName = "GameStatistic.bin";
  static constexpr int CurrentVersion = 6;
  static constexpr std::size_t FileSize = 124;

  // Stage counts of the mini-games, shown beside the cleared counts; never stored.
  static constexpr int AngryBowlStageCount = 30;
  static constexpr int SplitsChallengeStageCount = 10;

  // Sets the defaults and loads the file from the data folder (or from folder).
  GameStatistic();
  explicit GameStatistic(std::filesystem::path folder);
  // The defaults only, bound to folder; no file is read.
  GameStatistic(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const;
  void Save();
  void Load();
  // Whether the last Load found a file it could not read soundly.
  bool LoadFailed() const { return fileState.LoadFailed; }

  // The exact bytes of the file, and the reading of them (false when the file was cut short or
  // held damaged fields; every field that could be read is kept, each fault logged).
  std::vector<std::uint8_t> Encode() const;
  bool Decode(std::span<const std::uint8_t> bytes);

  // Version 1.
  int TenPinGameTodaysBestScore = 0;
  engine::Date TenPinGameTodaysBestScoreDate = DefaultRecordDate;
  int TenPinGameAllTimeBestScore = 0;
  int TenPinGamePerfectGameCount = 0;
  int TenPinGameVersusAIAmateurWinCount = 0;
  int TenPinGameVersusAIProfessionalWinCount = 0;
  int TenPinGameVersusAIWorldClassWinCount = 0;
  int HundredPinGameTodaysBestScore = 0;
  engine::Date HundredPinGameTodaysBestScoreDate = DefaultRecordDate;
  int HundredPinGameAllTimeBestScore = 0;
  int HundredPinGamePerfectGameCount = 0;
  // Version 2.
  int TenPinGameOnlineVersusWinCount = 0;
  // Version 3.
  int TenPinGameDailyTournamentMatchWinCount = 0;
  int TenPinGameDailyTournamentTitleWinCount = 0;
  // Version 4.
  int TenPinGameDailySeriesTodaysScore = 0;
  engine::Date TenPinGameDailySeriesTodaysScoreDate = DefaultRecordDate;
  int TenPinGameDailySeriesAllTimeBestScore = 0;
  int HundredPinGameDailySeriesTodaysScore = 0;
  engine::Date HundredPinGameDailySeriesTodaysScoreDate = DefaultRecordDate;
  int HundredPinGameDailySeriesAllTimeBestScore = 0;
  // Version 5.
  int AngryBowlStagesCleared = 0;
  // Version 6.
  int SplitsChallengeStagesCleared = 0;

private:
  // Every stored field in file order, for writing, reading and measuring alike.
  template <typename Self, typename Fields>
  static void VisitFields(Self& self, Fields& fields);

  std::filesystem::path folder;
  RecordFileState fileState;
};
