#include "records/daily_tournament_status.h"

#include "engine/storage.h"
#include "records/daily_oil_pattern.h"
#include "records/record_fields.h"

DailyTournamentStatus::DailyTournamentStatus() : DailyTournamentStatus(engine::Storage::DataFolder()) {}

DailyTournamentStatus::DailyTournamentStatus(std::filesystem::path folder) : folder(std::move(folder)) {
  Load();
}

DailyTournamentStatus::DailyTournamentStatus(std::filesystem::path folder, DefaultsOnly)
    : folder(std::move(folder)) {}

std::string DailyTournamentStatus::SaveFileName() const { return (folder / FileName).string(); }

void DailyTournamentStatus::Save() { SaveRecordFile(SaveFileName(), Encode(), fileState); }

void DailyTournamentStatus::Load() {
  LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); }, fileState);
}

template <typename Self, typename Fields>
void DailyTournamentStatus::VisitFields(Self& s, Fields& f) {
  f.Group(1);
  f.Date("LastEnterDate", s.LastEnterDate);
  f.Flag("IsFinished", s.IsFinished);
  f.Flag("IsMatchInProgress", s.IsMatchInProgress);
  f.Int("RoundIndex", s.RoundIndex, IndexLimits(RoundCount));
  f.Flag("IsTitleWon", s.IsTitleWon);
}

std::vector<std::uint8_t> DailyTournamentStatus::Encode() const {
  return EncodeFields(CurrentVersion, [this](auto& fields) { VisitFields(*this, fields); });
}

bool DailyTournamentStatus::Decode(std::span<const std::uint8_t> bytes) {
  return DecodeFields(bytes, SaveFileName(), [this](auto& fields) { VisitFields(*this, fields); });
}

std::string DailyTournamentStatus::RoundName() const {
  static const char* const names[RoundCount] = {"Round of 32", "Round of 16", "Quarterfinal",
                                                "Semifinal", "Final"};
  return RoundIndex >= 0 && RoundIndex < RoundCount ? names[RoundIndex] : "";
}

int DailyTournamentStatus::OilPatternIndex() const {
  return DailyOilPatternIndex(FirstDay, engine::Clock::Today());
}
