// One stage of the split-conversion mini-game: a leave of pins standing on their spots of the
// ten-pin deck, the poses they were set in (to rebuild the leave after a miss) and the test of
// a converted leave. The leaves are listed with the ball budget in "stages/splits/game.json":
//
//   {"MaxBallCount": 10, "StageClearBonusBallCount": 3,
//    "stages": [{"name": "3-10", "pins": [3, 10]}, ...]}
//
// Pins are numbered as bowlers number them (1 the head pin … 10 the right corner). The file comes
// from outside the program: every entry is checked and a bad one is reported and left out.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "lane/pin.h"
#include "minigames/stage.h"

namespace SplitsChallenge {

// A pin stands while it leans less than this from upright and has moved less than this from
// where the leave set it.
inline constexpr float StandingTiltDegrees = 10;
inline constexpr float StandingShiftMetres = 0.1f;

class Stage : public engine::GameObject {
public:
  explicit Stage(std::string name) : engine::GameObject(std::move(name)) {}

  // Set when the stage is built: the pins of the leave, and their numbers (1 … 10) index for index.
  std::vector<Pin*> Pins;
  std::vector<int> PinNumbers;

  // Records the pose of every pin (once, after building).
  void Initialize();
  // True when no pin stands (under 10° and under 0.1 m from its pose); no pins: cleared.
  bool IsAllPinsFallen() const;
  bool IsPinStanding(std::size_t i) const;
  // The numbers of the pins that stand now.
  std::vector<int> StandingPinNumbers() const;
  // Every pin back to its recorded pose, at rest.
  void Reset();

  const std::vector<Pose>& PinsOriginalPoses() const { return pinsOriginalPoses; }

private:
  std::vector<Pose> pinsOriginalPoses;
};

struct LeaveData {
  std::string Name;
  std::vector<int> PinNumbers;  // 1 … 10, ascending, no repeats
};

struct GameData {
  int MaxBallCount = 10;
  int StageClearBonusBallCount = 3;
  std::vector<LeaveData> Stages;
};

inline constexpr std::size_t MaxStages = 100;

// Parses the game file; a broken file, or a broken stage entry in it, gives nothing and error
// says why.
std::optional<GameData> ParseGameData(const std::string& text, std::string& error);
// The game from "stages/splits/game.json" among the resources, or nothing when the file is
// missing, damaged (its checksum differs), broken or lists no stage: error then names the file
// and what is wrong. The other form logs that error.
std::optional<GameData> LoadGameData(const std::string& resource, std::string& error);
std::optional<GameData> LoadGameData(const std::string& resource = "stages/splits/game.json");
// The leave's pin indices into a ten-pin rack (pin number − 1).
std::vector<int> PinIndices(const LeaveData& leave);

}  // namespace SplitsChallenge
