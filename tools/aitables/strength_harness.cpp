#include "aitables/strength_harness.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "ai/ai_rack_key.h"
#include "ai/ai_shot_trial.h"
#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"
#include "lane/split_table.h"
#include "scoring/players_manager.h"

namespace {

struct GameResult {
  int Score = 0;
  int FirstBalls = 0, Strikes = 0, SpareChances = 0, Spares = 0, SplitFirstBalls = 0;
  std::map<int, std::pair<int, int>> Leaves;
};

GameResult PlayGame(AIManager& table, std::mutex& tableMutex, const std::vector<engine::Vec3>& spots,
                    int oilPatternIndex, AIDifficulty difficulty, std::uint32_t seed) {
  PinCountRack rack(10);
  PlayersManager::Player player(rack, PlayerType::AI);
  engine::Random random(seed);
  GameResult result;
  std::vector<int> down;  // pins already felled in front of this ball
  while (!player.IsGameEnded()) {
    if (player.CurrentShotType() == ShotType::StrikeShot) down.clear();
    int key = RackKeyFromDisabledPins(down);
    BowlAttribute release;
    {
      std::lock_guard lock(tableMutex);  // the fallback logs and remembers missing keys
      release = table.BowlAttributeForRack(key, spots);
    }
    AITrialOutcome outcome = RollAIRelease(release, DrawAIVariation(difficulty, random), oilPatternIndex, key);
    if (key == 0) {
      ++result.FirstBalls;
      result.Strikes += outcome.Cleared ? 1 : 0;
      result.SplitFirstBalls += IsSplitLeave(10, outcome.Fallen) ? 1 : 0;
    } else {
      ++result.SpareChances;
      result.Spares += outcome.Cleared ? 1 : 0;
      auto& leave = result.Leaves[key];
      ++leave.first;
      leave.second += outcome.Cleared ? 1 : 0;
    }
    player.InsertScore(outcome.Fallen);
    down.insert(down.end(), outcome.Fallen.begin(), outcome.Fallen.end());
  }
  result.Score = player.GetFramesTotalScore();
  return result;
}

}  // namespace

StrengthReport MeasureStrength(AIManager& table, int oilPatternIndex, AIDifficulty difficulty, int games,
                               std::uint32_t seed, const WorkerPool& pool) {
  std::vector<engine::Vec3> spots = ComputePinPositions(10, {0, 0, lane_geometry::HeadPinZ});
  std::vector<GameResult> results(static_cast<std::size_t>(std::max(games, 0)));
  std::mutex tableMutex;
  pool.ParallelFor(games, [&](int g) {
    results[static_cast<std::size_t>(g)] =
        PlayGame(table, tableMutex, spots, oilPatternIndex, difficulty, seed + static_cast<std::uint32_t>(g));
  });
  StrengthReport report;
  report.Games = games;
  long total = 0;
  for (std::size_t g = 0; g < results.size(); ++g) {
    const GameResult& r = results[g];
    report.FirstBalls += r.FirstBalls;
    report.Strikes += r.Strikes;
    report.SpareChances += r.SpareChances;
    report.Spares += r.Spares;
    report.SplitFirstBalls += r.SplitFirstBalls;
    report.PerfectGames += r.Score == 300 ? 1 : 0;
    total += r.Score;
    for (const auto& [key, counts] : r.Leaves) {
      report.Leaves[key].first += counts.first;
      report.Leaves[key].second += counts.second;
    }
    report.MinScore = g == 0 ? r.Score : std::min(report.MinScore, r.Score);
    report.MaxScore = std::max(report.MaxScore, r.Score);
  }
  report.MeanScore = games > 0 ? static_cast<double>(total) / games : 0;
  return report;
}
