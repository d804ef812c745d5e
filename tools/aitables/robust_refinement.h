// A second look at the releases the search found: each one moved a little at a time and judged
// under both the WorldClass and the Professional variation. The search alone picks what clears
// best when bowled almost perfectly; a release that still clears when the hand strays a little
// more keeps the WorldClass rate and gives the Professional a clear edge over the Amateur.
#pragma once
#include <set>

#include "ai/ai_shot_search.h"
#include "aitables/worker_pool.h"

struct RobustJudging {
  int WorldClassTrials = 0;
  int ProfessionalTrials = 0;
  // How much a Professional clear counts against a WorldClass one.
  float ProfessionalWeight = 0.5f;
  int MaxShots = 0;  // simulated balls the refinement may spend on one rack
  // A release clearing fewer WorldClass trials than this never beats one that clears more, so a
  // heavy Professional weight cannot trade the WorldClass bowler's strikes away.
  float WorldClassFloor = 0;
  // Leaves with more pins standing keep the search's release unless a first ball leaves them
  // often (see LeavesMetOften).
  int MaxStanding = 10;
  bool operator==(const RobustJudging&) const = default;
};

struct RobustRefinementSettings {
  RobustJudging Strike{96, 96, 1.0f, 30000, 0.85f, 10};
  RobustJudging Spare{12, 24, 1.0f, 250, 0, 3};
  // First balls of each strength bowled with the strike release to find the leaves met often.
  int LeaveProbeTrials = 48;
  static RobustRefinementSettings Quick() { return {{48, 48, 1.0f, 10000, 0.85f, 10}, {6, 10, 1.0f, 80, 0, 2}, 24}; }
  bool operator==(const RobustRefinementSettings&) const = default;
};

// The strike release moved by aim, stance, spin and speed, every move of a round judged at once
// on the pool. The result's Trials, Cleared and PinsFelled are under the WorldClass variation;
// ShotsSimulated adds the refinement's balls to the search's.
AIFoundRelease RefineStrikeRelease(int oilPatternIndex, const AIFoundRelease& searched, const RobustJudging& judging,
                                   const WorkerPool& pool);

// The leave's release against straight, fast balls along the leave's best lines (a straight
// ball shrugs off the speed and spin a hand gets wrong), then moved along the front row, pivoted
// to other stances and sped up or down, on the calling thread. Figures as for the strike.
AIFoundRelease RefineSpareRelease(int oilPatternIndex, const AIFoundRelease& searched, const RobustJudging& judging);

// The leaves the strike release leaves in probeTrials first balls of each strength (Amateur,
// Professional, WorldClass), by key: the leaves worth refining whatever their size.
std::set<int> LeavesMetOften(int oilPatternIndex, const BowlAttribute& strike, int probeTrials, const WorkerPool& pool);
