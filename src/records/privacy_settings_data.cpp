#include "records/privacy_settings_data.h"

#include "engine/storage.h"

PrivacySettingsData::PrivacySettingsData() : PrivacySettingsData(engine::Storage::DataFolder()) {}

PrivacySettingsData::PrivacySettingsData(std::filesystem::path folder) : folder(std::move(folder)) {
  Load();
}

PrivacySettingsData::PrivacySettingsData(std::filesystem::path folder, DefaultsOnly)
    : folder(std::move(folder)) {}

std::string PrivacySettingsData::SaveFileName() const { return (folder / FileName).string(); }

bool PrivacySettingsData::Save() { return WriteRecordFile(SaveFileName(), Encode()); }

bool PrivacySettingsData::Load() {
  const LoadOutcome outcome =
      LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); });
  loadFailed = outcome == LoadOutcome::ReadFailed || outcome == LoadOutcome::Unreadable;
  return outcome == LoadOutcome::Loaded;
}

std::vector<std::uint8_t> PrivacySettingsData::Encode() const {
  RecordWriter w;
  w.WriteInt(CurrentVersion);
  w.WriteFlag(IsConfirmed);
  w.WriteFlag(IsShowPersonalizedAds);
  return w.Bytes();
}

bool PrivacySettingsData::Decode(std::span<const std::uint8_t> bytes) {
  RecordReader r(bytes);
  std::int32_t version = 0;
  if (r.ReadInt(version) && version >= 1) {
    r.ReadFlag(IsConfirmed);
    r.ReadFlag(IsShowPersonalizedAds);
  }
  return !r.Failed();
}
