// Whole ten-pin games bowled by the computer alone, ball by ball on the simulated lane, with a
// table and a strength: how well a table plays before the bowling scene is there to show it.
#pragma once
#include <cstdint>
#include <map>

#include "ai/ai_manager.h"
#include "aitables/worker_pool.h"

struct StrengthReport {
  int Games = 0;
  int FirstBalls = 0;  // balls at a full rack
  int Strikes = 0;
  int SpareChances = 0;  // second balls at a leave
  int Spares = 0;
  double MeanScore = 0;
  int MinScore = 0;
  int MaxScore = 0;
  int PerfectGames = 0;
  int SplitFirstBalls = 0;  // first balls that left a split
  // Second balls by leave (key): chances and conversions.
  std::map<int, std::pair<int, int>> Leaves;
};

// Plays the games in parallel; game g draws its variations from the seed + g.
StrengthReport MeasureStrength(AIManager& table, int oilPatternIndex, AIDifficulty difficulty, int games,
                               std::uint32_t seed, const WorkerPool& pool);
