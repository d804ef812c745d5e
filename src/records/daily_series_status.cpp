#include "records/daily_series_status.h"

#include "engine/storage.h"
#include "records/daily_oil_pattern.h"
#include "records/record_fields.h"

namespace {
constexpr int TenPinPerfectScore = 300;
constexpr int HundredPinPerfectScore = 3000;
}  // namespace

void DailySeriesStatus::Save() {
  fileGameScores = GameScores;
  SaveRecordFile(SaveFileName(), Encode(), fileState);
}

void DailySeriesStatus::Load() {
  LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); }, fileState);
}

template <typename Self, typename Scores, typename Fields>
void DailySeriesStatus::VisitFields(Self& s, Scores& scores, Fields& f) {
  const IntLimits score{0, s.perfectScore};
  f.Group(1);
  f.Date("LastEnterDate", s.LastEnterDate);
  f.Flag("IsFinished", s.IsFinished);
  f.Flag("IsMatchInProgress", s.IsMatchInProgress);
  f.Int("GameIndex", s.GameIndex, IndexLimits(GameCount));
  f.Int("game 1 score", scores[0], score);
  f.Int("game 2 score", scores[1], score);
  f.Int("game 3 score", scores[2], score);
}

std::vector<std::uint8_t> DailySeriesStatus::Encode() const {
  return EncodeFields(CurrentVersion, [this](auto& fields) { VisitFields(*this, GameScores, fields); });
}

bool DailySeriesStatus::Decode(std::span<const std::uint8_t> bytes) {
  const bool sound =
      DecodeFields(bytes, SaveFileName(), [this](auto& fields) { VisitFields(*this, fileGameScores, fields); });
  // Whatever was read, the scores follow the file.
  GameScores = fileGameScores;
  return sound;
}

TenPinGameDailySeriesStatus::TenPinGameDailySeriesStatus()
    : TenPinGameDailySeriesStatus(engine::Storage::DataFolder()) {}

TenPinGameDailySeriesStatus::TenPinGameDailySeriesStatus(std::filesystem::path folder)
    : DailySeriesStatus(std::move(folder), TenPinPerfectScore) {
  Load();
}

TenPinGameDailySeriesStatus::TenPinGameDailySeriesStatus(std::filesystem::path folder, DefaultsOnly)
    : DailySeriesStatus(std::move(folder), TenPinPerfectScore) {}

std::string TenPinGameDailySeriesStatus::SaveFileName() const { return (Folder() / FileName).string(); }

int TenPinGameDailySeriesStatus::OilPatternIndex() const {
  return DailyOilPatternIndex(FirstDay, engine::Clock::Today());
}

HundredPinGameDailySeriesStatus::HundredPinGameDailySeriesStatus()
    : HundredPinGameDailySeriesStatus(engine::Storage::DataFolder()) {}

HundredPinGameDailySeriesStatus::HundredPinGameDailySeriesStatus(std::filesystem::path folder)
    : DailySeriesStatus(std::move(folder), HundredPinPerfectScore) {
  Load();
}

HundredPinGameDailySeriesStatus::HundredPinGameDailySeriesStatus(std::filesystem::path folder,
                                                                 DefaultsOnly)
    : DailySeriesStatus(std::move(folder), HundredPinPerfectScore) {}

std::string HundredPinGameDailySeriesStatus::SaveFileName() const {
  return (Folder() / FileName).string();
}
