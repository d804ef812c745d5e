// The computer opponent's shot table for the lane's oil pattern: one recorded release per rack,
// keyed by the pins missing from it. Loaded from a packaged resource when the bowling scene
// starts; the table generator fills and saves tables with the same class.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_table_file.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "rules/game_types.h"

struct OilMap;

// What decides which table the computer uses.
struct AITableChoice {
  GameType Type = GameType::TenPin;
  GameMode Mode = GameMode::SinglePlayer;
  int PreferredOilPatternIndex = 0;  // the local player's preferred pattern (VersusAI, AIVersusAI)
  // OnlineVersus: the preferred pattern of the player who bowls first (the computer takes over
  // when the remote player leaves).
  int OnlineVersusFirstBowlerPreferredOilPatternIndex = 0;
  int DailyTournamentOilPatternIndex = 0;
};

// The index into OilMaps of the computer's table: House (0) outside ten-pin and in the modes
// without a computer; it may lie outside the table when the inputs do.
int ChooseAITableOilMapIndex(const AITableChoice& choice);

class AIManager : public engine::GameObject {
public:
  static constexpr float DefaultBallHookRating = 8;

  AIManager();

  // "TenPin{Name}OilPatternAIManager" for an oil map.
  static std::string TableNameFor(const OilMap& map);
  // The packaged resource of a table: "ai/" + name + ".bytes".
  static std::string ResourceNameFor(const std::string& tableName);

  const std::string& SaveFileAssetName() const { return saveFileAssetName; }
  // The hook rating of every computer ball.
  float BallHookRating() const { return DefaultBallHookRating; }
  const AIBowlAttributeTable& BowlAttributeTable() const { return bowlAttributeTable; }
  // Where Save writes by default: the table's file among the source tree's assets, relative to
  // the working folder (the generator runs from the source tree or is given --out).
  std::filesystem::path SaveFileName() const;

  // When the bowling scene first activates the manager: chooses the oil map and loads its table.
  // Later calls do nothing.
  void OnFirstActivated(const AITableChoice& choice);
  // Uses the table of OilMaps[index]; false (nothing changed) when the index is outside.
  bool SelectOilMap(int oilMapIndex);

  std::optional<BowlAttribute> GetBowlAttribute(int key) const;
  void SetBowlAttribute(int key, const engine::Vec3& position, const engine::Quat& rotation,
                        const engine::Vec3& velocity, const engine::Vec3& torque);

  // Reads the resource of SaveFileAssetName. An absent resource changes nothing; otherwise the
  // table is emptied and refilled, and a damaged file keeps what was read before the fault and
  // logs "Load <path> failed.".
  void Load();
  // Writes the whole table (atomically); logs "Save <path> failed." and returns false on failure.
  bool Save() const { return Save(SaveFileName()); }
  bool Save(const std::filesystem::path& path) const;

  // The release for a rack: the table's entry, or, when the table has none (logged once per
  // key), a straight ball at the standing pins along the line of the table's nearest key (the
  // one with the most standing pins in common) or, in an empty table, aimed by geometry.
  BowlAttribute BowlAttributeForRack(int key, const std::vector<engine::Vec3>& pinPositions);

private:
  std::string saveFileAssetName;
  AIBowlAttributeTable bowlAttributeTable;
  bool isActivated = false;
  std::set<int> loggedMissingKeys;
};
