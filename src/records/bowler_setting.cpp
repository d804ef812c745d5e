#include "records/bowler_setting.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "records/record_file.h"

const char* BowlingHandName(bool isLeftHanded) { return isLeftHanded ? "Left hand" : "Right hand"; }

BowlerSetting BowlerSetting::Load(const std::filesystem::path& folder) {
  BowlerSetting setting;
  const std::filesystem::path path = folder / FileName;
  const RecordFile file = ReadRecordFile(path, 4096);
  if (file.State == RecordFile::Status::Absent) return setting;
  if (file.State == RecordFile::Status::Read) {
    const auto json = nlohmann::json::parse(file.Bytes.begin(), file.Bytes.end(), nullptr, false);
    const auto hand = json.is_object() ? json.find("hand") : json.end();
    if (json.is_object() && hand != json.end() && (*hand == "left" || *hand == "right")) {
      setting.IsLeftHanded = *hand == "left";
      return setting;
    }
  }
  engine::LogError("The bowler setting in " + path.string() + " is damaged; the player bowls right-handed.");
  std::error_code error;
  std::filesystem::rename(path, DamagedCopyPath(path), error);
  if (!error) engine::LogInfo("The damaged " + path.string() + " is kept as " + DamagedCopyPath(path).string() + ".");
  return setting;
}

bool BowlerSetting::Save(const std::filesystem::path& folder) const {
  const std::string text = nlohmann::json{{"hand", IsLeftHanded ? "left" : "right"}}.dump() + "\n";
  RecordFileState state;
  return SaveRecordFile(folder / FileName, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, state);
}
