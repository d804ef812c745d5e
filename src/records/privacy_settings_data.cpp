#include "records/privacy_settings_data.h"

#include "engine/storage.h"
#include "records/record_fields.h"

PrivacySettingsData::PrivacySettingsData() : PrivacySettingsData(engine::Storage::DataFolder()) {}

PrivacySettingsData::PrivacySettingsData(std::filesystem::path folder) : folder(std::move(folder)) {
  Load();
}

PrivacySettingsData::PrivacySettingsData(std::filesystem::path folder, DefaultsOnly)
    : folder(std::move(folder)) {}

std::string PrivacySettingsData::SaveFileName() const { return (folder / FileName).string(); }

bool PrivacySettingsData::Save() { return SaveRecordFile(SaveFileName(), Encode(), fileState); }

bool PrivacySettingsData::Load() {
  return LoadRecordFile(SaveFileName(), FileSize, [this](auto bytes) { return Decode(bytes); }, fileState) ==
         LoadOutcome::Loaded;
}

template <typename Self, typename Fields>
void PrivacySettingsData::VisitFields(Self& s, Fields& f) {
  f.Group(1);
  f.Flag("IsConfirmed", s.IsConfirmed);
  f.Flag("IsShowPersonalizedAds", s.IsShowPersonalizedAds);
}

std::vector<std::uint8_t> PrivacySettingsData::Encode() const {
  return EncodeFields(CurrentVersion, [this](auto& fields) { VisitFields(*this, fields); });
}

bool PrivacySettingsData::Decode(std::span<const std::uint8_t> bytes) {
  return DecodeFields(bytes, SaveFileName(), [this](auto& fields) { VisitFields(*this, fields); });
}
