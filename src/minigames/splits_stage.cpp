#include "minigames/splits_stage.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content_manifest.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace SplitsChallenge {

void Stage::Initialize() { pinsOriginalPoses = PinPoses(Pins); }

bool Stage::IsPinStanding(std::size_t i) const {
  if (i >= Pins.size()) return false;
  const engine::RigidBody& body = Pins[i]->Body();
  const float tilt = AngryBowl::UpTiltDegrees(body.Rotation());
  const float shift = i < pinsOriginalPoses.size() ? (body.Position() - pinsOriginalPoses[i].Position).Length() : 0.0f;
  return tilt < StandingTiltDegrees && shift < StandingShiftMetres;
}

bool Stage::IsAllPinsFallen() const {
  for (std::size_t i = 0; i < Pins.size(); ++i) {
    if (IsPinStanding(i)) return false;
  }
  return true;
}

std::vector<int> Stage::StandingPinNumbers() const {
  std::vector<int> standing;
  for (std::size_t i = 0; i < Pins.size() && i < PinNumbers.size(); ++i) {
    if (IsPinStanding(i)) standing.push_back(PinNumbers[i]);
  }
  return standing;
}

void Stage::Reset() { ResetPinPoses(Pins, pinsOriginalPoses); }

std::optional<GameData> ParseGameData(const std::string& text, std::string& error) {
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "it is not a JSON object";
    return std::nullopt;
  }
  GameData game;
  for (auto [key, value] : {std::pair{"MaxBallCount", &game.MaxBallCount},
                            std::pair{"StageClearBonusBallCount", &game.StageClearBonusBallCount}}) {
    auto it = root.find(key);
    if (it == root.end()) continue;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000) {
      error = std::string("\"") + key + "\" must be a whole number from 0 to 1000";
      return std::nullopt;
    }
    *value = it->get<int>();
  }
  auto stages = root.find("stages");
  if (stages == root.end() || !stages->is_array()) {
    error = "it has no \"stages\" list";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < stages->size(); ++i) {
    const nlohmann::json& s = (*stages)[i];
    const std::string where = "stage " + std::to_string(i + 1);
    // A stage left out would renumber the rest, which the records and the solutions count by
    // place: a broken entry refuses the whole file.
    if (game.Stages.size() >= MaxStages) {
      error = "it lists more than " + std::to_string(MaxStages) + " stages";
      return std::nullopt;
    }
    if (!s.is_object() || !s.contains("pins") || !s["pins"].is_array() || s["pins"].empty() || s["pins"].size() > 10) {
      error = where + " has no list of 1 to 10 pins";
      return std::nullopt;
    }
    LeaveData leave;
    bool ok = true;
    for (const auto& p : s["pins"]) {
      if (!p.is_number_integer() || p.get<long long>() < 1 || p.get<long long>() > 10) {
        ok = false;
        break;
      }
      leave.PinNumbers.push_back(p.get<int>());
    }
    std::sort(leave.PinNumbers.begin(), leave.PinNumbers.end());
    if (!ok || std::adjacent_find(leave.PinNumbers.begin(), leave.PinNumbers.end()) != leave.PinNumbers.end()) {
      error = where + " names a pin outside 1 to 10, or one twice";
      return std::nullopt;
    }
    if (auto name = s.find("name"); name != s.end() && name->is_string() && name->get<std::string>().size() <= 60) {
      leave.Name = name->get<std::string>();
    }
    if (leave.Name.empty()) {
      for (int n : leave.PinNumbers) leave.Name += (leave.Name.empty() ? "" : "-") + std::to_string(n);
    }
    game.Stages.push_back(std::move(leave));
  }
  return game;
}

std::optional<GameData> LoadGameData(const std::string& resource, std::string& error) {
  std::optional<std::vector<std::uint8_t>> bytes = engine::LoadCheckedResource(resource, error);
  if (!bytes) return std::nullopt;
  std::string why;
  std::optional<GameData> game = ParseGameData(std::string(bytes->begin(), bytes->end()), why);
  if (!game) {
    error = engine::Storage::ResourcePath(resource).string() + " is broken: " + why;
  } else if (game->Stages.empty()) {
    error = engine::Storage::ResourcePath(resource).string() + " is broken: it lists no stages";
    game.reset();
  }
  return game;
}

std::optional<GameData> LoadGameData(const std::string& resource) {
  std::string error;
  std::optional<GameData> game = LoadGameData(resource, error);
  if (!game) engine::LogError("The SplitsChallenge stages cannot be loaded: " + error + ".");
  return game;
}

std::vector<int> PinIndices(const LeaveData& leave) {
  std::vector<int> indices;
  for (int n : leave.PinNumbers) indices.push_back(n - 1);
  return indices;
}

}  // namespace SplitsChallenge
