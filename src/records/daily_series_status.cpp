#include "records/daily_series_status.h"

#include "engine/storage.h"
#include "records/daily_oil_pattern.h"

void DailySeriesStatus::Save() {
  game1Score = GameScores[0];
  game2Score = GameScores[1];
  game3Score = GameScores[2];
  WriteRecordFile(SaveFileName(), Encode());
}

void DailySeriesStatus::Load() {
  const LoadOutcome outcome =
      LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); });
  loadFailed = outcome == LoadOutcome::ReadFailed || outcome == LoadOutcome::Unreadable;
}

std::vector<std::uint8_t> DailySeriesStatus::Encode() const {
  RecordWriter w;
  w.WriteInt(CurrentVersion);
  w.WriteDate(LastEnterDate);
  w.WriteFlag(IsFinished);
  w.WriteFlag(IsMatchInProgress);
  w.WriteInt(GameIndex);
  for (int score : GameScores) {
    w.WriteInt(score);
  }
  return w.Bytes();
}

bool DailySeriesStatus::Decode(std::span<const std::uint8_t> bytes) {
  RecordReader r(bytes);
  std::int32_t version = 0;
  if (r.ReadInt(version) && version >= 1) {
    r.ReadDate(LastEnterDate);
    r.ReadFlag(IsFinished);
    r.ReadFlag(IsMatchInProgress);
    r.ReadInt(GameIndex);
    r.ReadInt(game1Score);
    r.ReadInt(game2Score);
    r.ReadInt(game3Score);
  }
  // Whatever was read, the scores follow the file.
  GameScores = {game1Score, game2Score, game3Score};
  return !r.Failed();
}

TenPinGameDailySeriesStatus::TenPinGameDailySeriesStatus()
    : TenPinGameDailySeriesStatus(engine::Storage::DataFolder()) {}

TenPinGameDailySeriesStatus::TenPinGameDailySeriesStatus(std::filesystem::path folder)
    : DailySeriesStatus(std::move(folder)) {
  Load();
}

TenPinGameDailySeriesStatus::TenPinGameDailySeriesStatus(std::filesystem::path folder, DefaultsOnly)
    : DailySeriesStatus(std::move(folder)) {}

std::string TenPinGameDailySeriesStatus::SaveFileName() const { return (Folder() / FileName).string(); }

int TenPinGameDailySeriesStatus::OilPatternIndex() const {
  return DailyOilPatternIndex(FirstDay, engine::Clock::Today());
}

HundredPinGameDailySeriesStatus::HundredPinGameDailySeriesStatus()
    : HundredPinGameDailySeriesStatus(engine::Storage::DataFolder()) {}

HundredPinGameDailySeriesStatus::HundredPinGameDailySeriesStatus(std::filesystem::path folder)
    : DailySeriesStatus(std::move(folder)) {
  Load();
}

HundredPinGameDailySeriesStatus::HundredPinGameDailySeriesStatus(std::filesystem::path folder,
                                                                 DefaultsOnly)
    : DailySeriesStatus(std::move(folder)) {}

std::string HundredPinGameDailySeriesStatus::SaveFileName() const {
  return (Folder() / FileName).string();
}
