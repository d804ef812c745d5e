#include "minigames/stage_file.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content_manifest.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace AngryBowl {
namespace {

using nlohmann::json;

bool ReadVec3(const json& object, const char* key, engine::Vec3& out, float limit, bool required,
              std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) error = std::string("\"") + key + "\" is missing";
    return !required;
  }
  if (!it->is_array() || it->size() != 3) {
    error = std::string("\"") + key + "\" must be a list of three numbers";
    return false;
  }
  float v[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const json& n = (*it)[i];
    if (!n.is_number() || !std::isfinite(n.get<double>()) || std::fabs(n.get<double>()) > limit) {
      error = std::string("\"") + key + "\" must hold numbers within ±" + std::to_string(static_cast<int>(limit));
      return false;
    }
    v[i] = n.get<float>();
  }
  out = {v[0], v[1], v[2]};
  return true;
}

std::optional<StageData> ParseStageJson(const json& root, std::string& error) {
  if (!root.is_object()) {
    error = "a stage must be a JSON object";
    return std::nullopt;
  }
  StageData stage;
  // Names and hints are shown on screen: a text too long for a line is left out.
  for (auto [key, text] : {std::pair{"name", &stage.Name}, std::pair{"hint", &stage.Hint}}) {
    if (auto it = root.find(key); it != root.end() && it->is_string() && it->get<std::string>().size() <= MaxStageTextBytes) {
      *text = it->get<std::string>();
    }
  }
  auto pins = root.find("pins");
  auto blocks = root.find("blocks");
  if (pins == root.end() || !pins->is_array()) {
    error = "\"pins\" must be a list";
    return std::nullopt;
  }
  if (blocks != root.end() && !blocks->is_array()) {
    error = "\"blocks\" must be a list";
    return std::nullopt;
  }
  if (pins->size() > MaxPinsPerStage) {
    error = "more than " + std::to_string(MaxPinsPerStage) + " pins";
    return std::nullopt;
  }
  for (const json& p : *pins) {
    if (!p.is_object()) {
      error = "a pin must be a JSON object";
      return std::nullopt;
    }
    PinPlacement pin;
    if (!ReadVec3(p, "position", pin.Position, MaxCoordinate, true, error) ||
        !ReadVec3(p, "rotation", pin.RotationDegrees, 360, false, error)) {
      error = "pin " + std::to_string(stage.Pins.size() + 1) + ": " + error;
      return std::nullopt;
    }
    stage.Pins.push_back(pin);
  }
  if (blocks == root.end()) return stage;
  if (blocks->size() > MaxBlocksPerStage) {
    error = "more than " + std::to_string(MaxBlocksPerStage) + " blocks";
    return std::nullopt;
  }
  for (const json& b : *blocks) {
    const std::string where = "block " + std::to_string(stage.Blocks.size() + 1) + ": ";
    if (!b.is_object()) {
      error = where + "must be a JSON object";
      return std::nullopt;
    }
    BlockPlacement block;
    auto kind = b.find("kind");
    std::optional<BlockKind> parsed =
        kind != b.end() && kind->is_string() ? BlockKindFromName(kind->get<std::string>()) : std::nullopt;
    if (!parsed) {
      error = where + "\"kind\" must be CardboardBox, MetalBarrel, MetalTruss, WoodPlank or Static";
      return std::nullopt;
    }
    block.Kind = *parsed;
    if (!ReadVec3(b, "size", block.Size, MaxBlockSize, true, error) ||
        !ReadVec3(b, "position", block.Position, MaxCoordinate, true, error) ||
        !ReadVec3(b, "rotation", block.RotationDegrees, 360, false, error)) {
      error = where + error;
      return std::nullopt;
    }
    if (block.Size.x < 0.01f || block.Size.y < 0.01f || block.Size.z < 0.01f) {
      error = where + "every side of \"size\" must be at least 0.01 m";
      return std::nullopt;
    }
    if (auto s = b.find("static"); s != b.end()) {
      if (!s->is_boolean()) {
        error = where + "\"static\" must be true or false";
        return std::nullopt;
      }
      block.IsStatic = s->get<bool>();
    }
    if (block.Kind == BlockKind::Static) block.IsStatic = true;
    stage.Blocks.push_back(block);
  }
  return stage;
}

json Vec3Json(const engine::Vec3& v) {
  auto round = [](float x) { return std::round(static_cast<double>(x) * 10000) / 10000; };
  return json::array({round(v.x), round(v.y), round(v.z)});
}

}  // namespace

std::optional<StageData> ParseStage(const std::string& text, std::string& error) {
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  return ParseStageJson(root, error);
}

std::optional<GameData> LoadGameData(const std::string& folder, std::string& error) {
  const std::string gameFile = folder + "/game.json";
  const std::string gamePath = engine::Storage::ResourcePath(gameFile).string();
  std::optional<std::vector<std::uint8_t>> bytes = engine::LoadCheckedResource(gameFile, error);
  if (!bytes) return std::nullopt;
  json root = json::parse(bytes->begin(), bytes->end(), nullptr, false);
  auto fail = [&](const std::string& path, const std::string& why) -> std::optional<GameData> {
    error = path + " is broken: " + why;
    return std::nullopt;
  };
  if (root.is_discarded() || !root.is_object()) return fail(gamePath, "not a JSON object");
  GameData game;
  for (auto [key, value] : {std::pair<const char*, int*>{"MaxBallCount", &game.MaxBallCount},
                            std::pair<const char*, int*>{"StageClearBonusBallCount", &game.StageClearBonusBallCount}}) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000) {
      return fail(gamePath, std::string("\"") + key + "\" must be a whole number from 0 to 1000");
    }
    *value = it->get<int>();
  }
  auto stages = root.find("stages");
  if (stages == root.end() || !stages->is_array() || stages->size() > MaxStages) {
    return fail(gamePath, "\"stages\" must be a list of at most " + std::to_string(MaxStages) + " file names");
  }
  // Every listed stage must read: one left out would renumber the rest, and the records, the
  // solutions and the player's progress all count stages by their place in the list.
  for (const json& name : *stages) {
    if (!name.is_string() || name.get<std::string>().empty() || name.get<std::string>().find("..") != std::string::npos ||
        name.get<std::string>().find('/') != std::string::npos) {
      return fail(gamePath, "a stage must be named by a plain file name");
    }
    const std::string resource = folder + "/" + name.get<std::string>();
    std::optional<std::vector<std::uint8_t>> stageBytes = engine::LoadCheckedResource(resource, error);
    if (!stageBytes) return std::nullopt;
    std::string why;
    auto stage = ParseStage(std::string(stageBytes->begin(), stageBytes->end()), why);
    if (!stage) return fail(engine::Storage::ResourcePath(resource).string(), why);
    game.Stages.push_back(std::move(*stage));
    game.StageFileNames.push_back(name.get<std::string>());
  }
  if (game.Stages.empty()) return fail(gamePath, "it lists no stages");
  return game;
}

std::optional<GameData> LoadGameData(const std::string& folder) {
  std::string error;
  std::optional<GameData> game = LoadGameData(folder, error);
  if (!game) engine::LogError("The AngryBowl stages cannot be loaded: " + error + ".");
  return game;
}

std::string StageToJson(const StageData& stage) {
  nlohmann::ordered_json root;
  root["name"] = stage.Name;
  if (!stage.Hint.empty()) root["hint"] = stage.Hint;
  root["pins"] = nlohmann::ordered_json::array();
  for (const PinPlacement& pin : stage.Pins) {
    nlohmann::ordered_json p;
    p["position"] = Vec3Json(pin.Position);
    if (pin.RotationDegrees.SquaredLength() > 0) p["rotation"] = Vec3Json(pin.RotationDegrees);
    root["pins"].push_back(p);
  }
  root["blocks"] = nlohmann::ordered_json::array();
  for (const BlockPlacement& block : stage.Blocks) {
    nlohmann::ordered_json b;
    b["kind"] = BlockKindName(block.Kind);
    b["size"] = Vec3Json(block.Size);
    b["position"] = Vec3Json(block.Position);
    if (block.RotationDegrees.SquaredLength() > 0) b["rotation"] = Vec3Json(block.RotationDegrees);
    if (block.IsStatic) b["static"] = true;
    root["blocks"].push_back(b);
  }
  return root.dump(1);
}

}  // namespace AngryBowl
