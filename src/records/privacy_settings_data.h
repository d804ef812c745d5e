// A privacy-choice record kept for compatibility with existing installs, in "202007082019.bin".
// The advertising service keeps the player's actual consent choice itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "records/record_file.h"

class PrivacySettingsData {
public:
  static constexpr const char* FileName = "202007082019.bin";
  static constexpr int CurrentVersion = 1;
  static constexpr std::size_t FileSize = 6;

  // Sets the defaults and loads the file from the data folder (or from folder).
  PrivacySettingsData();
  explicit PrivacySettingsData(std::filesystem::path folder);
  // The defaults only, bound to folder; no file is read.
  PrivacySettingsData(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const;
  // True when the file was written.
  bool Save();
  // True when the file existed and was read without error (also when its version read nothing);
  // false when it is absent or could not be read.
  bool Load();
  // Whether the last Load found a file it could not read soundly.
  bool LoadFailed() const { return fileState.LoadFailed; }

  std::vector<std::uint8_t> Encode() const;
  bool Decode(std::span<const std::uint8_t> bytes);

  bool IsConfirmed = false;
  bool IsShowPersonalizedAds = false;

private:
  // Every stored field in file order, for writing, reading and measuring alike.
  template <typename Self, typename Fields>
  static void VisitFields(Self& self, Fields& fields);

  std::filesystem::path folder;
  RecordFileState fileState;
};
