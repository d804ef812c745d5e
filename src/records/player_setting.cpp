#include "records/player_setting.h"

#include "engine/storage.h"
#include "records/record_fields.h"
#include "rules/oil_patterns.h"

PlayerSetting::PlayerSetting() : PlayerSetting(engine::Storage::DataFolder()) {}

PlayerSetting::PlayerSetting(std::filesystem::path folder, AppearanceTableSizes tables)
    : folder(std::move(folder)), tables(tables) {
  Load();
}

PlayerSetting::PlayerSetting(std::filesystem::path folder, DefaultsOnly) : folder(std::move(folder)) {}

std::string PlayerSetting::SaveFileName() const { return (folder / FileName).string(); }

void PlayerSetting::Save() {
  fileBalls = {BallAppearanceIndices[0], BallHookRatings[0], BallAppearanceIndices[1], BallHookRatings[1]};
  SaveRecordFile(SaveFileName(), Encode(), fileState);
}

void PlayerSetting::Load() {
  LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); }, fileState);
}

template <typename Self, typename Balls, typename Fields>
void PlayerSetting::VisitFields(Self& s, Balls& balls, Fields& f) {
  constexpr RealLimits hookRating{MinHookRating, MaxHookRating};
  f.Group(1);
  f.Int("BallAppearanceIndex", balls.BallAppearanceIndex, IndexLimits(s.tables.Balls));
  f.Real("BallHookRating", balls.BallHookRating, hookRating);
  f.Group(2);
  f.Flag("IsReplayEnabled", s.IsReplayEnabled);
  f.Group(3);
  f.Int("PinAppearanceIndex", s.PinAppearanceIndex, IndexLimits(s.tables.Pins));
  f.Int("TenPinAlleyAppearanceIndex", s.TenPinAlleyAppearanceIndex, IndexLimits(s.tables.TenPinAlleys));
  f.Int("HundredPinAlleyAppearanceIndex", s.HundredPinAlleyAppearanceIndex, IndexLimits(s.tables.HundredPinAlleys));
  f.Group(4);
  f.Int("TenPinAlleyPreferredOilPatternIndex", s.TenPinAlleyPreferredOilPatternIndex, IndexLimits(OilMapCount));
  f.Flag("IsVisualizeTenPinAlleyOilPattern", s.IsVisualizeTenPinAlleyOilPattern);
  f.Int("Ball2AppearanceIndex", balls.Ball2AppearanceIndex, IndexLimits(s.tables.Balls));
  f.Real("Ball2HookRating", balls.Ball2HookRating, hookRating);
  f.Group(5);
  f.Flag("IsEffectsSoundsEnabled", s.IsEffectsSoundsEnabled);
  f.Flag("IsCrowdsSoundsEnabled", s.IsCrowdsSoundsEnabled);
}

std::vector<std::uint8_t> PlayerSetting::Encode() const {
  const FileBalls balls{BallAppearanceIndices[0], BallHookRatings[0], BallAppearanceIndices[1], BallHookRatings[1]};
  return EncodeFields(CurrentVersion, [&](auto& fields) { VisitFields(*this, balls, fields); });
}

bool PlayerSetting::Decode(std::span<const std::uint8_t> bytes) {
  const bool sound =
      DecodeFields(bytes, SaveFileName(), [this](auto& fields) { VisitFields(*this, fileBalls, fields); });
  // Whatever was read, the arrays follow the file; an older file leaves the second ball at its
  // defaults.
  BallAppearanceIndices = {fileBalls.BallAppearanceIndex, fileBalls.Ball2AppearanceIndex};
  BallHookRatings = {fileBalls.BallHookRating, fileBalls.Ball2HookRating};
  return sound;
}
