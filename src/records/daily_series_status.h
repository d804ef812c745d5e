// The day's progress through a daily three-game series, for ten-pin and for hundred-pin
// bowling; the two kinds differ only in their file and in the oil pattern.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "records/record_file.h"

class DailySeriesStatus {
public:
  static constexpr int CurrentVersion = 1;
  static constexpr std::size_t FileSize = 34;
  static constexpr int GameCount = 3;

  virtual ~DailySeriesStatus() = default;

  virtual std::string SaveFileName() const = 0;
  void Save();
  void Load();
  // Whether the last Load found a file it could not read soundly.
  bool LoadFailed() const { return fileState.LoadFailed; }

  std::vector<std::uint8_t> Encode() const;
  bool Decode(std::span<const std::uint8_t> bytes);

  void ResetGameScores() { GameScores = {0, 0, 0}; }

  engine::Date LastEnterDate = DefaultRecordDate;
  bool IsFinished = false;
  bool IsMatchInProgress = false;
  int GameIndex = 0;
  // Scores of games 1 to 3 of today's series.
  std::array<int, GameCount> GameScores{0, 0, 0};

protected:
  // Sets the defaults; each kind loads in its own constructor, once its file name is known.
  // perfectScore is the best one game of the kind can score.
  DailySeriesStatus(std::filesystem::path folder, int perfectScore)
      : folder(std::move(folder)), perfectScore(perfectScore) {}
  DailySeriesStatus(const DailySeriesStatus&) = default;
  DailySeriesStatus& operator=(const DailySeriesStatus&) = default;

  const std::filesystem::path& Folder() const { return folder; }

private:
  // Every stored field in file order, for writing, reading and measuring alike; scores are the
  // three game scores as the file holds them.
  template <typename Self, typename Scores, typename Fields>
  static void VisitFields(Self& self, Scores& scores, Fields& fields);

  // The scores as the file holds them; only Save and Load touch these.
  std::array<int, GameCount> fileGameScores{0, 0, 0};

  std::filesystem::path folder;
  int perfectScore = 0;
  RecordFileState fileState;
};

class TenPinGameDailySeriesStatus final : public DailySeriesStatus {
public:
  static constexpr const char* FileName = "TenPinGameDailySeriesStatus.bin";
  // One day before the tournament's first day: the series always plays the pattern the
  // tournament plays tomorrow.
  static constexpr engine::Date FirstDay{2018, 6, 20};

  // Sets the defaults and loads the file from the data folder (or from folder).
  TenPinGameDailySeriesStatus();
  explicit TenPinGameDailySeriesStatus(std::filesystem::path folder);
  // The defaults only, bound to folder; no file is read.
  TenPinGameDailySeriesStatus(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const override;
  // Today's oil pattern, an index into OilMaps.
  int OilPatternIndex() const;
};

class HundredPinGameDailySeriesStatus final : public DailySeriesStatus {
public:
  static constexpr const char* FileName = "HundredPinGameDailySeriesStatus.bin";

  // Sets the defaults and loads the file from the data folder (or from folder).
  HundredPinGameDailySeriesStatus();
  explicit HundredPinGameDailySeriesStatus(std::filesystem::path folder);
  // The defaults only, bound to folder; no file is read.
  HundredPinGameDailySeriesStatus(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const override;
};
