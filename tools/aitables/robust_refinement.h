// A second look at the releases the search found: each one moved a little at a time and judged
// under both the WorldClass and the Professional variation. The search alone picks what clears
// best when bowled almost perfectly; a release that still clears when the hand strays a little
// more keeps the WorldClass rate and gives the Professional a clear edge over the Amateur.
#pragma once
#include "ai/ai_shot_search.h"
#include "aitables/worker_pool.h"

struct RobustJudging {
  int WorldClassTrials = 0;
  int ProfessionalTrials = 0;
  // How much a Professional clear counts against a WorldClass one.
  float ProfessionalWeight = 0.5f;
  int MaxShots = 0;  // simulated balls the refinement may spend on one rack
  bool operator==(const RobustJudging&) const = default;
};

struct RobustRefinementSettings {
  RobustJudging Strike{96, 96, 0.5f, 30000};
  RobustJudging Spare{12, 24, 0.5f, 400};
  static RobustRefinementSettings Quick() { return {{48, 48, 0.5f, 10000}, {8, 12, 0.5f, 150}}; }
  bool operator==(const RobustRefinementSettings&) const = default;
};

// The strike release moved by aim, stance, spin and speed, every move of a round judged at once
// on the pool. The result's Trials, Cleared and PinsFelled are under the WorldClass variation;
// ShotsSimulated adds the refinement's balls to the search's.
AIFoundRelease RefineStrikeRelease(int oilPatternIndex, const AIFoundRelease& searched, const RobustJudging& judging,
                                   const WorkerPool& pool);

// The leave's release moved along the front row, pivoted to other stances and sped up or down,
// on the calling thread. Figures as for the strike.
AIFoundRelease RefineSpareRelease(int oilPatternIndex, const AIFoundRelease& searched, const RobustJudging& judging);
