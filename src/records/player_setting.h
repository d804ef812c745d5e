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

// How many entries the appearance tables of the scenes hold, so that a stored index outside
// them is caught when the file is read. A count of 0 means the table is not known (tools).
struct AppearanceTableSizes {
  int Balls = 0;
  int Pins = 0;
  int TenPinAlleys = 0;
  int HundredPinAlleys = 0;
};

class PlayerSetting {
public:
  static constexpr const char* FileName = "PlayerSetting.bin";
  static constexpr int CurrentVersion = 5;
  static constexpr std::size_t FileSize = 40;

  // Sets the defaults and loads the file from the data folder (or from folder).
  PlayerSetting();
  explicit PlayerSetting(std::filesystem::path folder, AppearanceTableSizes tables = {});
  // The defaults only, bound to folder; no file is read.
  PlayerSetting(std::filesystem::path folder, DefaultsOnly);

  std::string SaveFileName() const;
  void Save();
  void Load();
  // Whether the last Load found a file it could not read soundly.
  bool LoadFailed() const { return fileState.LoadFailed; }

  // The exact bytes of the file (the balls taken from the arrays), and the reading of them
  // (false when the file was cut short or held damaged fields; every field that could be read
  // is kept, each fault logged, and the arrays are rebuilt either way).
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

  // What a hook rating may be: the customisation page's range.
  static constexpr float MinHookRating = 1.0f;
  static constexpr float MaxHookRating = 10.0f;

private:
  // The balls as the file holds them: the first ball in the version-1 group, the second in the
  // version-4 group. Only Save and Load touch these.
  struct FileBalls {
    int BallAppearanceIndex = 0;
    float BallHookRating = 3.0f;
    int Ball2AppearanceIndex = 1;
    float Ball2HookRating = 1.0f;
  };

  // Every stored field in file order, for writing, reading and measuring alike.
  template <typename Self, typename Balls, typename Fields>
  static void VisitFields(Self& self, Balls& balls, Fields& fields);

  FileBalls fileBalls;
  std::filesystem::path folder;
  AppearanceTableSizes tables;
  RecordFileState fileState;
};
