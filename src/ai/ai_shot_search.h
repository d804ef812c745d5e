// The table generator's search for one rack: the release a computer bowler would choose, found
// with real shots on the simulated lane and judged over the WorldClass variation. Releases are
// bowl-control settings (stance, aim, spin, speed) turned into the state a clean swing releases,
// so a person could bowl every one of them by hand.
#pragma once
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "control/autoplay_bowler.h"
#include "control/bowl_attribute.h"

struct AISearchSettings {
  // Variation trials judging a strike release on the first pass (the best few are judged again
  // over three times as many).
  int StrikeTrials = 16;
  int SpareTrials = 6;        // variation trials judging a spare release
  int MaxStrikeShots = 12000;  // simulated balls spent on the strike release
  int MaxSpareShots = 60;     // … on one leave
  // Fewer trials and balls: about a third of the time, a little weaker on the hard leaves.
  static AISearchSettings Quick() { return {12, 4, 8000, 24}; }
  bool operator==(const AISearchSettings&) const = default;
};

// A release kept within the stance bounds and the ranges the search tries (aim ±7°, spin ±45°,
// 6–12 m/s).
AutoplayShot ClampedToSearchRanges(AutoplayShot shot);

// Shots already judged, rounded to a precision below anything a search moves by: stance (m) and
// aim (°) to `precision`, spin (°) and speed (m/s) to ten times that.
class TriedShots {
public:
  explicit TriedShots(float precision = 1e-3f) : unit(precision) {}
  // False when the shot was tried already.
  bool Insert(const AutoplayShot& shot);

private:
  float unit;
  std::set<std::tuple<long, long, long, long>> tried;
};

// The aim (near the shot's own) that brings the ball to the board at the head pin's row on the
// empty lane; the board falls as the aim turns right. Nothing when no aim within ±7° does.
// Adds the balls it bowled to `shots`.
std::optional<float> FitAimToBoard(int oilPatternIndex, AutoplayShot shot, float board, int& shots);

// The shot moved to another stance with its line kept: it still crosses the row at frontZ
// (metres down the lane) where it did.
AutoplayShot Pivoted(const AutoplayShot& shot, float newStanceX, float frontZ);

// The moves a spare's local search tries from `base`, in order: the line shifted by `step`
// metres at the row at frontZ either way, pivoted to stances 0.2 m either side, sped up or
// down by 1.5 m/s.
std::vector<AutoplayShot> SpareLineMoves(const AutoplayShot& base, float step, float frontZ);

struct AIFoundRelease {
  int Key = 0;
  AutoplayShot Shot;
  BowlAttribute Attribute;
  int Trials = 0;      // variation trials it was judged over
  int Cleared = 0;     // of them that left no pin standing
  int PinsFelled = 0;  // summed over the trials
  int ShotsSimulated = 0;  // spent on the search
};

// Runs job(0) … job(count − 1), in parallel where it can, and returns when all are done.
using AIParallelFor = std::function<void(int count, const std::function<void(int)>& job)>;

// The strike release from a full rack (key 0): a grid of hooking lines into the pocket (stance,
// spin, board at the pins, speed; the aim fitted on the empty lane), the best few judged again
// over more trials, then a local search over board, spin, speed and stance.
AIFoundRelease SearchStrikeRelease(int oilPatternIndex, const AISearchSettings& settings,
                                   const AIParallelFor& parallelFor);

// The release that converts the leave of key best: straight balls along the best geometric lines
// and the seeds (releases of similar leaves), then a local search around the best, ending early
// once a release clears every trial.
AIFoundRelease SearchSpareRelease(int oilPatternIndex, int key, const std::vector<AutoplayShot>& seeds,
                                  const AISearchSettings& settings);
