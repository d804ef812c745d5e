#include "records/daily_tournament_status.h"

#include "engine/storage.h"
#include "records/daily_oil_pattern.h"

DailyTournamentStatus::DailyTournamentStatus() : DailyTournamentStatus(engine::Storage::DataFolder()) {}

DailyTournamentStatus::DailyTournamentStatus(std::filesystem::path folder) : folder(std::move(folder)) {
  Load();
}

DailyTournamentStatus::DailyTournamentStatus(std::filesystem::path folder, DefaultsOnly)
    : folder(std::move(folder)) {}

std::string DailyTournamentStatus::SaveFileName() const { return (folder / FileName).string(); }

void DailyTournamentStatus::Save() { WriteRecordFile(SaveFileName(), Encode()); }

void DailyTournamentStatus::Load() {
  const LoadOutcome outcome =
      LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); });
  loadFailed = outcome == LoadOutcome::ReadFailed || outcome == LoadOutcome::Unreadable;
}

std::vector<std::uint8_t> DailyTournamentStatus::Encode() const {
  RecordWriter w;
  w.WriteInt(CurrentVersion);
  w.WriteDate(LastEnterDate);
  w.WriteFlag(IsFinished);
  w.WriteFlag(IsMatchInProgress);
  w.WriteInt(RoundIndex);
  w.WriteFlag(IsTitleWon);
  return w.Bytes();
}

bool DailyTournamentStatus::Decode(std::span<const std::uint8_t> bytes) {
  RecordReader r(bytes);
  std::int32_t version = 0;
  if (r.ReadInt(version) && version >= 1) {
    r.ReadDate(LastEnterDate);
    r.ReadFlag(IsFinished);
    r.ReadFlag(IsMatchInProgress);
    r.ReadInt(RoundIndex);
    r.ReadFlag(IsTitleWon);
  }
  return !r.Failed();
}

std::string DailyTournamentStatus::RoundName() const {
  static const char* const names[RoundCount] = {"Round of 32", "Round of 16", "Quarterfinal",
                                                "Semifinal", "Final"};
  return RoundIndex >= 0 && RoundIndex < RoundCount ? names[RoundIndex] : "";
}

int DailyTournamentStatus::OilPatternIndex() const {
  return DailyOilPatternIndex(FirstDay, engine::Clock::Today());
}
