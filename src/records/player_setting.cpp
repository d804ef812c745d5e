#include "records/player_setting.h"

#include "engine/storage.h"

PlayerSetting::PlayerSetting() : PlayerSetting(engine::Storage::DataFolder()) {}

PlayerSetting::PlayerSetting(std::filesystem::path folder) : folder(std::move(folder)) { Load(); }

PlayerSetting::PlayerSetting(std::filesystem::path folder, DefaultsOnly) : folder(std::move(folder)) {}

std::string PlayerSetting::SaveFileName() const { return (folder / FileName).string(); }

void PlayerSetting::Save() {
  ballAppearanceIndex = BallAppearanceIndices[0];
  ballHookRating = BallHookRatings[0];
  ball2AppearanceIndex = BallAppearanceIndices[1];
  ball2HookRating = BallHookRatings[1];
  WriteRecordFile(SaveFileName(), Encode());
}

void PlayerSetting::Load() {
  const LoadOutcome outcome =
      LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); });
  loadFailed = outcome == LoadOutcome::ReadFailed || outcome == LoadOutcome::Unreadable;
}

std::vector<std::uint8_t> PlayerSetting::Encode() const {
  RecordWriter w;
  w.WriteInt(CurrentVersion);
  w.WriteInt(BallAppearanceIndices[0]);
  w.WriteReal(BallHookRatings[0]);
  w.WriteFlag(IsReplayEnabled);
  w.WriteInt(PinAppearanceIndex);
  w.WriteInt(TenPinAlleyAppearanceIndex);
  w.WriteInt(HundredPinAlleyAppearanceIndex);
  w.WriteInt(TenPinAlleyPreferredOilPatternIndex);
  w.WriteFlag(IsVisualizeTenPinAlleyOilPattern);
  w.WriteInt(BallAppearanceIndices[1]);
  w.WriteReal(BallHookRatings[1]);
  w.WriteFlag(IsEffectsSoundsEnabled);
  w.WriteFlag(IsCrowdsSoundsEnabled);
  return w.Bytes();
}

bool PlayerSetting::Decode(std::span<const std::uint8_t> bytes) {
  RecordReader reader(bytes);
  ReadGroups(reader);
  // Whatever was read, the arrays follow the file; an older file leaves the second ball at its
  // defaults.
  BallAppearanceIndices = {ballAppearanceIndex, ball2AppearanceIndex};
  BallHookRatings = {ballHookRating, ball2HookRating};
  return !reader.Failed();
}

void PlayerSetting::ReadGroups(RecordReader& r) {
  std::int32_t version = 0;
  if (!r.ReadInt(version) || version < 1) {
    return;
  }
  r.ReadInt(ballAppearanceIndex);
  r.ReadReal(ballHookRating);
  if (version < 2) {
    return;
  }
  r.ReadFlag(IsReplayEnabled);
  if (version < 3) {
    return;
  }
  r.ReadInt(PinAppearanceIndex);
  r.ReadInt(TenPinAlleyAppearanceIndex);
  r.ReadInt(HundredPinAlleyAppearanceIndex);
  if (version < 4) {
    return;
  }
  r.ReadInt(TenPinAlleyPreferredOilPatternIndex);
  r.ReadFlag(IsVisualizeTenPinAlleyOilPattern);
  r.ReadInt(ball2AppearanceIndex);
  r.ReadReal(ball2HookRating);
  if (version < 5) {
    return;
  }
  r.ReadFlag(IsEffectsSoundsEnabled);
  r.ReadFlag(IsCrowdsSoundsEnabled);
}
