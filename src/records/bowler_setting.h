// Which hand the player bowls with, in "BowlerSetting.json". A left-hander stands mirrored on
// the approach, the spin bands turn the other way, and the tracking card counts boards from the
// left gutter; the release rule is the same for both hands.
#pragma once
#include <filesystem>

struct BowlerSetting {
  static constexpr const char* FileName = "BowlerSetting.json";

  bool IsLeftHanded = false;

  // The setting of the folder: right-handed when none is saved; a damaged file is logged, kept
  // aside as NAME.damaged and read as right-handed.
  static BowlerSetting Load(const std::filesystem::path& folder);
  [[nodiscard]] bool Save(const std::filesystem::path& folder) const;
};

// "Right hand" or "Left hand", as the customise page shows it.
const char* BowlingHandName(bool isLeftHanded);
