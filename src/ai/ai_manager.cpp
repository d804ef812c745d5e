#include "ai/ai_manager.h"

#include <bit>
#include <cmath>

#include "ai/ai_rack_key.h"
#include "ai/spare_lines.h"
#include "control/bowl_camera_scene_values.h"
#include "control/pocket_shot.h"
#include "engine/content_manifest.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "rules/oil_map.h"

int ChooseAITableOilMapIndex(const AITableChoice& choice) {
  if (choice.Type != GameType::TenPin) return 0;
  switch (choice.Mode) {
    case GameMode::VersusAI:
    case GameMode::AIVersusAI:
      return choice.PreferredOilPatternIndex;
    case GameMode::OnlineVersus:
      return choice.OnlineVersusFirstBowlerPreferredOilPatternIndex;
    case GameMode::DailyTournament:
      return choice.DailyTournamentOilPatternIndex;
    default:
      return 0;
  }
}

AIManager::AIManager() : engine::GameObject("AIManager") {}

std::string AIManager::TableNameFor(const OilMap& map) { return "TenPin" + map.Name + "OilPatternAIManager"; }

std::string AIManager::ResourceNameFor(const std::string& tableName) { return "ai/" + tableName + ".bytes"; }

std::filesystem::path AIManager::SaveFileName() const {
  return std::filesystem::path("assets") / "ai" / (saveFileAssetName + ".bytes");
}

void AIManager::OnFirstActivated(const AITableChoice& choice) {
  if (isActivated) return;
  isActivated = true;
  int index = ChooseAITableOilMapIndex(choice);
  if (index < 0) return;
  if (SelectOilMap(index)) Load();
}

bool AIManager::SelectOilMap(int oilMapIndex) {
  if (oilMapIndex < 0 || oilMapIndex >= OilMapCount) return false;
  saveFileAssetName = TableNameFor(*GetOilMapTable().OilMaps[static_cast<std::size_t>(oilMapIndex)]);
  return true;
}

std::optional<BowlAttribute> AIManager::GetBowlAttribute(int key) const {
  auto it = bowlAttributeTable.find(key);
  if (it == bowlAttributeTable.end()) return std::nullopt;
  return it->second;
}

void AIManager::SetBowlAttribute(int key, const engine::Vec3& position, const engine::Quat& rotation,
                                 const engine::Vec3& velocity, const engine::Vec3& torque) {
  bowlAttributeTable[key] = BowlAttribute(position, rotation, velocity, torque);
}

void AIManager::Load() {
  if (saveFileAssetName.empty()) return;
  std::string resource = ResourceNameFor(saveFileAssetName);
  std::optional<std::vector<std::uint8_t>> bytes = engine::Storage::LoadResource(resource);
  if (!bytes) return;
  bowlAttributeTable.clear();
  const std::string path = engine::Storage::ResourcePath(resource).string();
  AITableDecodeResult result = AITableDecodeResult::Complete;
  std::optional<engine::ContentFileChecksums> recorded = engine::ResourceChecksums(resource);
  if (engine::CheckResource(resource, *bytes) == engine::ContentCheck::Differs && recorded) {
    // A damaged table: its sound entries are kept and the damaged ones left out, so only their
    // racks get the fallback release.
    std::vector<std::size_t> damaged;
    result = DecodeAITable(*bytes, bowlAttributeTable, *recorded, damaged);
    std::string places;
    for (std::size_t i = 0; i < damaged.size() && i < 10; ++i) places += (i > 0 ? ", " : "") + std::to_string(damaged[i] + 1);
    if (damaged.size() > 10) places += " and " + std::to_string(damaged.size() - 10) + " more";
    engine::LogError("Load " + path + " failed: it does not match its checksum in " + engine::ContentManifestName +
                     " (the file is damaged). " +
                     (damaged.empty() ? std::string("Its header is damaged")
                                      : std::to_string(damaged.size()) + " damaged entr" +
                                            (damaged.size() == 1 ? "y (" + places + ") is" : "ies (" + places + ") are") +
                                            " left out") +
                     "; the computer bowls its fallback release for the racks without a sound entry.");
  } else {
    result = DecodeAITable(*bytes, bowlAttributeTable);
  }
  switch (result) {
    case AITableDecodeResult::Complete: break;
    case AITableDecodeResult::Damaged: engine::LogError("Load " + path + " failed."); break;
    case AITableDecodeResult::UnknownVersion:
      engine::LogError("Load " + path + " failed. Its format version is newer than this game reads; the computer " +
                       "bowls without the table.");
      break;
  }
  // An entry that cannot be bowled is dropped, so its rack gets the fallback release.
  for (auto it = bowlAttributeTable.begin(); it != bowlAttributeTable.end();) {
    if (std::optional<std::string> fault = AITableEntryFault(it->second)) {
      engine::LogError("AI table " + saveFileAssetName + ": the entry for key " + std::to_string(it->first) +
                       " is skipped (" + *fault + ").");
      it = bowlAttributeTable.erase(it);
    } else {
      ++it;
    }
  }
}

bool AIManager::Save(const std::filesystem::path& path) const {
  std::vector<std::uint8_t> bytes = EncodeAITable(bowlAttributeTable);
  if (!engine::Storage::WriteFileAtomically(path, bytes)) {
    engine::LogError("Save " + std::filesystem::absolute(path).string() + " failed.");
    return false;
  }
  return true;
}

BowlAttribute AIManager::BowlAttributeForRack(int key, const std::vector<engine::Vec3>& pinPositions) {
  if (auto entry = GetBowlAttribute(key)) return *entry;

  std::vector<engine::Vec3> standing;
  for (int index : StandingPinsOfKey(key, static_cast<int>(pinPositions.size()))) {
    standing.push_back(pinPositions[static_cast<std::size_t>(index)]);
  }
  // The nearest recorded rack: the most standing pins in common, then the fewest differences.
  const BowlAttribute* nearest = nullptr;
  int nearestKey = -1;
  int bestCommon = -1, bestDifferent = 0;
  auto standingMask = ~static_cast<std::uint32_t>(key);
  for (const auto& [otherKey, attribute] : bowlAttributeTable) {
    auto otherStanding = ~static_cast<std::uint32_t>(otherKey);
    int common = std::popcount(standingMask & otherStanding & 0x3ffu);
    int different = std::popcount((standingMask ^ otherStanding) & 0x3ffu);
    if (common > bestCommon || (common == bestCommon && different < bestDifferent)) {
      nearest = &attribute;
      nearestKey = otherKey;
      bestCommon = common;
      bestDifferent = different;
    }
  }
  // A straight ball at the standing pins, from the nearest rack's stance at its speed.
  SpareLine line;
  float speed = SpareBallSpeed;
  if (nearest != nullptr && std::fabs(nearest->Velocity.z) > 1e-3f) {
    const float stanceZ = BowlCameraSceneValues::BallBowlPosition.z;
    float stanceX = nearest->Position.x - nearest->Velocity.x / nearest->Velocity.z * (nearest->Position.z - stanceZ);
    line = BestSpareLineFromStance(standing, engine::Clamp(stanceX, BowlCameraSceneValues::BallBowlPositionLeftBound,
                                                         BowlCameraSceneValues::BallBowlPositionRightBound));
    speed = engine::Clamp(nearest->Velocity.Length(), MinReleaseSpeed, MaxReleaseSpeed);
  } else {
    std::vector<SpareLine> lines = RankedSpareLines(standing, 1);
    if (!lines.empty()) line = lines.front();
  }
  if (loggedMissingKeys.insert(key).second) {
    engine::LogError("AI table " + saveFileAssetName + " has no entry for key " + std::to_string(key) +
                     (nearest != nullptr ? "; bowling a straight ball from the stance of key " + std::to_string(nearestKey)
                                         : "; bowling a straight ball aimed by the pins' spots") +
                     ".");
  }
  return PredictSwingRelease(StraightShotAlong(line, speed));
}
