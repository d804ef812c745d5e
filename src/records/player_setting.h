// The player's settings: the two balls, pins, both alleys, the preferred oil pattern, replays
// and sounds, kept in "PlayerSetting.bin".
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "records/record_file.h"

class PlayerSetting {
public:
  static constexpr const char* FileName = "PlayerSetting.bin";
  static constexpr int CurrentVersion = 5;
  static constexpr std::size_t FileSize = 40;

  // Sets the defaults and loads the file from the data folder (or from folder).
  PlayerSetting();
  explicit PlayerSetting(std::filesystem::path folder);
  // The defaults only, bound to folder; no file is read.
  PlayerSetting(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const;
  void Save();
  void Load();
  // Whether the last Load found a file it could not read to the end.
  bool LoadFailed() const { return loadFailed; }

  // The exact bytes of the file (the balls taken from the arrays), and the reading of them
  // (false on a read failure, keeping the fields read before it; the arrays are rebuilt either way).
  std::vector<std::uint8_t> Encode() const;
  bool Decode(std::span<const std::uint8_t> bytes);

  // The player's two balls: element 0 is the first ball, element 1 the second.
  std::array<int, 2> BallAppearanceIndices{0, 1};
  std::array<float, 2> BallHookRatings{3.0f, 1.0f};

  bool IsReplayEnabled = true;
  int PinAppearanceIndex = 0;
  int TenPinAlleyAppearanceIndex = 9;
  int HundredPinAlleyAppearanceIndex = 10;
  int TenPinAlleyPreferredOilPatternIndex = 0;
  bool IsVisualizeTenPinAlleyOilPattern = false;
  bool IsEffectsSoundsEnabled = true;
  bool IsCrowdsSoundsEnabled = true;

private:
  void ReadGroups(RecordReader& reader);

  // The balls as the file holds them: the first ball in the version-1 group, the second in the
  // version-4 group. Only Save and Load touch these.
  int ballAppearanceIndex = 0;
  float ballHookRating = 3.0f;
  int ball2AppearanceIndex = 1;
  float ball2HookRating = 1.0f;

  std::filesystem::path folder;
  bool loadFailed = false;
};
