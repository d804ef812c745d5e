#include "records/shot_tracking_setting.h"

#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"

double SpeedInUnits(double metresPerSecond, MeasureUnits units) {
  return metresPerSecond * (units == MeasureUnits::Metric ? 3.6 : 3600.0 / 1609.344);
}

const char* SpeedUnitName(MeasureUnits units) { return units == MeasureUnits::Metric ? "km/h" : "mph"; }

const char* MeasureUnitsName(MeasureUnits units) {
  return units == MeasureUnits::Metric ? "Metric (km/h, metres)" : "Imperial (mph, feet)";
}

MeasureUnits ShotTrackingSetting::UnitsForLocale(const std::string& locale) {
  // language[_REGION][.codeset][@modifier]
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string::npos) return MeasureUnits::Imperial;
  const std::string region = locale.substr(underscore + 1, 2);
  for (std::string_view imperial : {"US", "GB", "LR", "MM"}) {
    if (region == imperial) return MeasureUnits::Imperial;
  }
  return MeasureUnits::Metric;
}

std::string ShotTrackingSetting::EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

ShotTrackingSetting ShotTrackingSetting::Load(const std::filesystem::path& folder) {
  ShotTrackingSetting setting;
  setting.Units = UnitsForLocale(EnvironmentLocale());
  const std::filesystem::path path = folder / FileName;
  auto bytes = engine::Storage::ReadFile(path, 64 * 1024);
  if (!bytes) return setting;
  nlohmann::json json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    engine::LogError("The shot tracking settings in " + path.string() + " are damaged; the defaults apply.");
    return setting;
  }
  if (auto units = json.find("units"); units != json.end()) {
    if (*units == "metric") setting.Units = MeasureUnits::Metric;
    else if (*units == "imperial") setting.Units = MeasureUnits::Imperial;
    else engine::LogError("The shot tracking units in " + path.string() + " are unknown; the locale's apply.");
  }
  if (auto card = json.find("card"); card != json.end() && card->is_boolean()) setting.IsCardShown = card->get<bool>();
  if (auto preview = json.find("preview"); preview != json.end() && preview->is_boolean()) {
    setting.IsPathPreviewShown = preview->get<bool>();
  }
  return setting;
}

bool ShotTrackingSetting::Save(const std::filesystem::path& folder) const {
  const nlohmann::json json = {{"units", Units == MeasureUnits::Metric ? "metric" : "imperial"}, {"card", IsCardShown}, {"preview", IsPathPreviewShown}};
  const std::string text = json.dump() + "\n";
  const std::filesystem::path path = folder / FileName;
  if (engine::Storage::WriteFileAtomically(
          path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
    return true;
  }
  engine::LogError("The shot tracking settings could not be saved to " + path.string() + ".");
  return false;
}
