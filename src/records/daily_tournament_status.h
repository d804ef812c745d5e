// The day's progress through the daily tournament, five knock-out rounds against the computer,
// kept in "DailyTournamentStatus.bin".
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "records/record_file.h"

class DailyTournamentStatus {
public:
  static constexpr const char* FileName = "DailyTournamentStatus.bin";
  static constexpr int CurrentVersion = 1;
  static constexpr std::size_t FileSize = 23;
  static constexpr int RoundCount = 5;
  // The tournament's pattern cycle starts on this day with entry 0.
  static constexpr engine::Date FirstDay{2018, 6, 21};

  // Sets the defaults and loads the file from the data folder (or from folder).
  DailyTournamentStatus();
  explicit DailyTournamentStatus(std::filesystem::path folder);
  // The defaults only, bound to folder; no file is read.
  DailyTournamentStatus(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const;
  void Save();
  void Load();
  // Whether the last Load found a file it could not read soundly.
  bool LoadFailed() const { return fileState.LoadFailed; }

  std::vector<std::uint8_t> Encode() const;
  bool Decode(std::span<const std::uint8_t> bytes);

  // "Round of 32" to "Final" for RoundIndex 0 to 4; empty for any other index.
  std::string RoundName() const;
  // Today's oil pattern, an index into OilMaps.
  int OilPatternIndex() const;

  engine::Date LastEnterDate = DefaultRecordDate;
  bool IsFinished = false;
  bool IsMatchInProgress = false;
  int RoundIndex = 0;
  bool IsTitleWon = false;

private:
  // Every stored field in file order, for writing, reading and measuring alike.
  template <typename Self, typename Fields>
  static void VisitFields(Self& self, Fields& fields);

  std::filesystem::path folder;
  RecordFileState fileState;
};
