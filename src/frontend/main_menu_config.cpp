#include "frontend/main_menu_config.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"

namespace {

void AddProblem(std::string& problems, const std::string& problem) {
  if (!problems.empty()) problems += "; ";
  problems += problem;
}

void ReadText(const nlohmann::json& root, const char* key, std::string& value, std::string& problems) {
  auto it = root.find(key);
  if (it == root.end()) return;
  if (!it->is_string() || it->get<std::string>().empty()) {
    AddProblem(problems, std::string(key) + " is not a non-empty text");
    return;
  }
  value = it->get<std::string>();
}

void ReadNumber(const nlohmann::json& root, const char* key, float low, float high, float& value,
                std::string& problems) {
  auto it = root.find(key);
  if (it == root.end()) return;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low || it->get<double>() > high) {
    AddProblem(problems,
               std::string(key) + " is not a number from " + std::to_string(low) + " to " + std::to_string(high));
    return;
  }
  value = it->get<float>();
}

void ReadCount(const nlohmann::json& root, const char* key, int low, int high, int& value, std::string& problems) {
  auto it = root.find(key);
  if (it == root.end()) return;
  if (!it->is_number_integer() || it->get<long long>() < low || it->get<long long>() > high) {
    AddProblem(problems,
               std::string(key) + " is not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return;
  }
  value = it->get<int>();
}

}  // namespace

MainMenuConfig MainMenuConfig::Parse(std::string_view jsonText, std::string& problems) {
  problems.clear();
  MainMenuConfig config;
  nlohmann::json root = nlohmann::json::parse(jsonText, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problems = "the file is not a JSON object";
    return config;
  }
  ReadText(root, "store_url", config.StoreUrl, problems);
  ReadText(root, "privacy_policy_url", config.PrivacyPolicyUrl, problems);
  ReadText(root, "android_app_version_text", config.AndroidAppVersionText, problems);
  ReadText(root, "ios_app_version_text", config.IOSAppVersionText, problems);

  std::string keypad = config.KeypadCharacters;
  ReadText(root, "keypad_characters", keypad, problems);
  // Room names travel to the other device and the room service: plain letters and digits only.
  bool isPlain = true;
  for (unsigned char c : keypad) isPlain = isPlain && std::isalnum(c) != 0;
  if (isPlain) {
    config.KeypadCharacters = keypad;
  } else {
    AddProblem(problems, "keypad_characters may hold only ASCII letters and digits");
  }

  ReadNumber(root, "preview_units_per_metre", 100, 10000, config.PreviewUnitsPerMetre, problems);
  ReadNumber(root, "ball_preview_distance", 0.3f, 20, config.BallPreviewDistance, problems);
  ReadNumber(root, "pin_preview_distance", 0.3f, 20, config.PinPreviewDistance, problems);
  ReadNumber(root, "preview_degrees_per_second", -720, 720, config.PreviewDegreesPerSecond, problems);
  ReadCount(root, "oil_pattern_columns", 1, 64, config.OilPatternColumns, problems);
  ReadCount(root, "oil_pattern_rows", 1, 120, config.OilPatternRows, problems);
  ReadNumber(root, "oil_pattern_drawn_feet", 1, 70, config.OilPatternDrawnFeet, problems);
  return config;
}

MainMenuConfig MainMenuConfig::Load() {
  const std::string name(ResourceName);
  auto bytes = engine::Storage::LoadResource(name);
  if (!bytes) {
    engine::LogError("The main menu configuration " + name + " is missing; using built-in values.");
    return MainMenuConfig{};
  }
  std::string problems;
  MainMenuConfig config =
      Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), problems);
  if (!problems.empty()) {
    engine::LogError("The main menu configuration " + name + " has problems (" + problems +
                     "); those entries keep their built-in values.");
  }
  return config;
}
