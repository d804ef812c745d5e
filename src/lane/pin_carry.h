// The pocket as a pin-carry study sees it: a rolling ball sent into a full rack at a chosen board
// and entry angle, many times per cell with the pinsetter's small misses, counting strikes and
// what is left. Used by sixtyfeet-tool lane carry and the tests.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lane/lane_shot.h"

struct CarryShot {
  float Board = 17.5f;        // where the ball's path meets the head pin's row
  float EntryAngleDegrees = 6;  // towards the pocket side (left for a right-hander)
  float Speed = 7.2f;         // m/s at the pins (17 mph, a typical speed there)
  int OilPatternIndex = 0;
  std::uint32_t SpottingSeed = 1;
  std::optional<float> SpottingTolerance;  // metres; unset, the rack's own
};

// The shot: the ball set rolling (no skid) a little way before the pins, on the line that
// reaches the board at the angle.
LaneShotSetup MakeCarryShotSetup(const CarryShot& shot);

struct CarryCell {
  float Board = 0;
  float EntryAngleDegrees = 0;
  int Trials = 0;
  int Strikes = 0;
  std::map<std::string, int> Leaves;  // by name ("10", "8-10"), strikes not counted
  float MeanMeasuredAngle = 0;        // the entry angle the shot reports, as a check
  // The most common leave, empty when every trial struck.
  std::string CommonLeave() const;
  float StrikeRate() const { return Trials > 0 ? static_cast<float>(Strikes) / static_cast<float>(Trials) : 0; }
};

struct CarryGridSetup {
  std::vector<float> Boards;
  std::vector<float> Angles;
  int Trials = 100;
  // Each trial's board is spread evenly over the cell's width (the boards' step), so a cell
  // stands for all the hits within it, not for one exact line.
  float CellWidthBoards = 0.25f;
  CarryShot Shot;  // speed, pattern, tolerance; board, angle and seed are set per trial
  std::uint32_t Seed = 1;
};

// Runs every cell; runTrials(count, job) calls job(0) … job(count − 1), in parallel if it likes.
std::vector<CarryCell> RunCarryGrid(const CarryGridSetup& setup,
                                    const std::function<void(int, const std::function<void(int)>&)>& runTrials);

// The pins left standing as bowlers name them ("7-10"); "X" for a strike.
std::string LeaveName(const std::vector<int>& fallen, int pinCount, bool strike);
