#include "aitables/table_generation.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <map>
#include <mutex>
#include <set>

#include "ai/ai_manager.h"
#include "ai/ai_rack_key.h"
#include "aitables/generation_checkpoint.h"
#include "aitables/progress_meter.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "rules/oil_map.h"

namespace {

int StandingCount(int key) { return 10 - std::popcount(static_cast<unsigned>(key) & 0x3ffu); }

float ClearRate(const AIFoundRelease& f) { return f.Trials > 0 ? static_cast<float>(f.Cleared) / f.Trials : 0; }

// Releases of leaves with one pin fewer standing, best first (at most two), and for a leave of
// many pins the strike release too (a full-rack ball suits a nearly full rack).
std::vector<AutoplayShot> SeedsFor(int key, const std::map<int, AIFoundRelease>& found) {
  std::vector<const AIFoundRelease*> near;
  for (int pin : StandingPinsOfKey(key)) {
    auto it = found.find(key | (1 << pin));
    if (it != found.end()) near.push_back(&it->second);
  }
  std::stable_sort(near.begin(), near.end(), [](const AIFoundRelease* a, const AIFoundRelease* b) {
    float ra = ClearRate(*a), rb = ClearRate(*b);
    return ra != rb ? ra > rb : a->PinsFelled * b->Trials > b->PinsFelled * a->Trials;
  });
  std::vector<AutoplayShot> seeds;
  for (std::size_t i = 0; i < near.size() && seeds.size() < 2; ++i) seeds.push_back(near[i]->Shot);
  if (StandingCount(key) >= 5) {
    if (auto strike = found.find(0); strike != found.end()) seeds.push_back(strike->second.Shot);
  }
  return seeds;
}

// The table of every rack found, saved to its file; the summary's figures from the search.
void WriteTable(const TableGenerationOptions& options, const std::map<int, AIFoundRelease>& found,
                TableGenerationSummary& summary) {
  AIManager table;
  table.SelectOilMap(options.OilPatternIndex);
  int spares = 0;
  for (const auto& [key, f] : found) {
    const BowlAttribute& a = f.Attribute;
    table.SetBowlAttribute(key, a.Position, a.Rotation, a.Velocity, a.Torque);
    summary.ShotsSimulated += f.ShotsSimulated;
    if (key == 0) {
      summary.StrikeRate = ClearRate(f);
    } else {
      summary.MeanSpareClearRate += ClearRate(f);
      summary.LeavesAlwaysCleared += f.Trials > 0 && f.Cleared == f.Trials ? 1 : 0;
      ++spares;
    }
  }
  if (spares > 0) summary.MeanSpareClearRate /= static_cast<float>(spares);
  summary.Keys = static_cast<int>(table.BowlAttributeTable().size());
  std::error_code error;
  std::filesystem::create_directories(options.OutFolder, error);
  summary.Written = summary.Keys == TenPinKeyCount && table.Save(summary.TablePath);
}

AIParallelFor PoolParallelFor(const WorkerPool& pool) {
  return [&pool](int n, const std::function<void(int)>& job) { pool.ParallelFor(n, job); };
}

// The strike release: the search's, then refined under both strengths' variations.
AIFoundRelease SearchAndRefineStrike(const TableGenerationOptions& options, const WorkerPool& pool) {
  AIFoundRelease searched = SearchStrikeRelease(options.OilPatternIndex, options.Settings, PoolParallelFor(pool));
  return RefineStrikeRelease(options.OilPatternIndex, searched, options.Refinement.Strike, pool);
}

// The table in the out folder with a new strike release; its leaves are kept as they are (their
// search figures are unknown, so the summary counts only the strike).
TableGenerationSummary RegenerateStrike(const TableGenerationOptions& options, const WorkerPool& pool,
                                        TableGenerationSummary& summary) {
  const auto started = std::chrono::steady_clock::now();
  std::optional<std::vector<std::uint8_t>> bytes = engine::Storage::ReadFile(summary.TablePath);
  AIBowlAttributeTable existing;
  if (!bytes || DecodeAITable(*bytes, existing) != AITableDecodeResult::Complete) {
    engine::LogError("Cannot read the table " + summary.TablePath.string() + " to replace its strike release.");
    return summary;
  }
  std::map<int, AIFoundRelease> found;
  for (const auto& [key, attribute] : existing) {
    AIFoundRelease f;
    f.Key = key;
    f.Attribute = attribute;
    found[key] = f;
  }
  ProgressMeter progress(summary.TablePath.filename().string() + " strike", 1);
  found[0] = SearchAndRefineStrike(options, pool);
  progress.Advance();
  progress.Finish();
  WriteTable(options, found, summary);
  summary.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return summary;
}

}  // namespace

TableGenerationSummary GenerateTable(const TableGenerationOptions& options, const WorkerPool& pool) {
  const auto started = std::chrono::steady_clock::now();
  const OilMap& map = *GetOilMapTable().OilMaps[static_cast<std::size_t>(options.OilPatternIndex)];
  const std::string tableName = AIManager::TableNameFor(map);
  TableGenerationSummary summary;
  summary.TablePath = options.OutFolder / (tableName + ".bytes");

  if (options.StrikeOnly) return RegenerateStrike(options, pool, summary);

  GenerationCheckpoint checkpoint(options.CheckpointFolder / (tableName + ".checkpoint"), map.Name, options.Settings,
                                  options.Refinement);
  std::map<int, AIFoundRelease> found = options.Fresh ? std::map<int, AIFoundRelease>{} : checkpoint.Load();
  summary.Resumed = static_cast<int>(found.size());
  if (!checkpoint.Start(found)) {
    engine::LogError("Cannot write the checkpoint " + checkpoint.Path().string() + "; an interrupted run will start over.");
  }
  std::mutex foundMutex;
  ProgressMeter progress(map.Name, TenPinKeyCount, summary.Resumed);
  auto record = [&](const AIFoundRelease& f, std::map<int, AIFoundRelease>& into) {
    {
      std::lock_guard lock(foundMutex);
      into[f.Key] = f;
    }
    checkpoint.Append(f);
    progress.Advance();
  };

  if (!found.contains(0)) {
    record(SearchAndRefineStrike(options, pool), found);
  }
  // Only the leaves a bowler meets often get the costly refinement: the small ones, and any the
  // strike release leaves in the probe (worked out again on a resumed run: the probe is the same).
  const std::set<int> metOften = found.contains(0) && found[0].Trials > 0
                                     ? LeavesMetOften(options.OilPatternIndex, found[0].Attribute,
                                                      options.Refinement.LeaveProbeTrials, pool)
                                     : std::set<int>{};
  auto refined = [&](int key) {
    return StandingCount(key) <= options.Refinement.Spare.MaxStanding || metOften.contains(key);
  };
  for (int key = 1; key < TenPinKeyCount; ++key) summary.LeavesRefined += refined(key) ? 1 : 0;
  // One pin standing first, then two, …: each wave may start from the waves before it.
  for (int standing = 1; standing <= 9; ++standing) {
    std::vector<int> keys;
    for (int key = 1; key < TenPinKeyCount; ++key) {
      if (StandingCount(key) == standing && !found.contains(key)) keys.push_back(key);
    }
    std::map<int, AIFoundRelease> wave;
    pool.ParallelFor(static_cast<int>(keys.size()), [&](int i) {
      int key = keys[static_cast<std::size_t>(i)];
      AIFoundRelease searched = SearchSpareRelease(options.OilPatternIndex, key, SeedsFor(key, found), options.Settings);
      record(refined(key) ? RefineSpareRelease(options.OilPatternIndex, searched, options.Refinement.Spare) : searched,
             wave);
    });
    found.merge(wave);
  }
  progress.Finish();

  WriteTable(options, found, summary);
  if (summary.Written) checkpoint.Remove();
  summary.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return summary;
}
