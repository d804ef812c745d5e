// The stage files of the structure mini-game: one JSON file per stage under
// "stages/angrybowl/" among the packaged resources, listed in order by "stages/angrybowl/game.json"
// with the ball budget. A stage holds its pins (base position and Euler rotation in degrees) and
// its blocks (kind, size, centre, rotation, static or not).
//
//   {"name": "Three on a Box",
//    "pins":   [{"position": [0, 0.3, 19.0]}],
//    "blocks": [{"kind": "CardboardBox", "size": [0.4, 0.3, 0.4], "position": [0, 0.15, 19.0],
//                "rotation": [0, 15, 0], "static": false}]}
//
// Files come from outside the program: every number is checked, counts are bounded, and a bad
// file is reported with its name and the reason and the game's stages load as nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "minigames/building_block.h"

namespace AngryBowl {

struct PinPlacement {
  engine::Vec3 Position;        // the pin's base, metres
  engine::Vec3 RotationDegrees; // Euler (x pitch, y yaw, z roll) as the bowl controls use them
};

struct BlockPlacement {
  BlockKind Kind = BlockKind::CardboardBox;
  engine::Vec3 Size;            // metres; a barrel: diameter, height, diameter
  engine::Vec3 Position;        // centre
  engine::Vec3 RotationDegrees;
  bool IsStatic = false;
};

struct StageData {
  std::string Name;
  std::string Hint;  // one short line on what to do, for the first stages; may be empty
  std::vector<PinPlacement> Pins;
  std::vector<BlockPlacement> Blocks;
};

struct GameData {
  int MaxBallCount = 10;
  int StageClearBonusBallCount = 3;
  std::vector<StageData> Stages;
  std::vector<std::string> StageFileNames;  // index for index with Stages
};

inline constexpr std::size_t MaxPinsPerStage = 64;
inline constexpr std::size_t MaxBlocksPerStage = 256;
inline constexpr std::size_t MaxStages = 100;
inline constexpr std::size_t MaxStageTextBytes = 80;  // a stage's name or hint
// Everything stands on the deck of the hundred-pin alley or a little above it.
inline constexpr float MaxCoordinate = 40;
inline constexpr float MaxBlockSize = 5;

// Parses one stage; on failure error says why and nothing is returned.
std::optional<StageData> ParseStage(const std::string& text, std::string& error);
// The whole game from its resources ("stages/angrybowl/game.json" and the files it lists), or
// nothing when any of them is missing, damaged (its checksum differs) or cannot be parsed: error
// then names the file and what is wrong. The other form logs that error.
std::optional<GameData> LoadGameData(const std::string& folder, std::string& error);
std::optional<GameData> LoadGameData(const std::string& folder = "stages/angrybowl");
// One stage as JSON text in the file format (the solver and tests write stages).
std::string StageToJson(const StageData& stage);

}  // namespace AngryBowl
