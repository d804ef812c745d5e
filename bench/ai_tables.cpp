// The computer's tables: reading a whole table (1023 entries) as the bowling scene does when it
// starts, and the cost of one judged computer ball against the same release rolled by the lane
// alone (the table generator spends nearly all its time there). The counter overhead is our
// judged ball's time over the bare lane shot's.
#include <benchmark/benchmark.h>

#include <chrono>

#include "ai/ai_rack_key.h"
#include "ai/ai_shot_trial.h"
#include "ai/ai_table_file.h"
#include "control/pocket_shot.h"
#include "lane/lane_shot.h"

namespace {

const BowlAttribute TenPinSpare = PredictSwingRelease({-0.4f, 2.4f, 0, 9.5f});  // at the 10 pin
constexpr int TenPinLeaveKey = 511;                                              // the 10 pin alone

void BM_DecodeFullTable(benchmark::State& state) {
  AIBowlAttributeTable table;
  for (int key = 0; key < TenPinKeyCount; ++key) table[key] = TenPinSpare;
  const std::vector<std::uint8_t> bytes = EncodeAITable(table);
  for (auto _ : state) {
    AIBowlAttributeTable read;
    benchmark::DoNotOptimize(DecodeAITable(bytes, read));
    benchmark::DoNotOptimize(read.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_JudgedSpareBall(benchmark::State& state) {
  // Both measured in the same run, one after the other, for the ratio.
  double judged = 0, bare = 0;
  LaneShotSetup setup;
  setup.Release = {TenPinSpare.Position, TenPinSpare.Rotation, TenPinSpare.Velocity, TenPinSpare.Torque};
  for (int i = 0; i < 9; ++i) setup.DisabledPins.push_back(i);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    AITrialOutcome outcome = RollAIRelease(TenPinSpare, AIVariation{}, 0, TenPinLeaveKey);
    auto t1 = std::chrono::steady_clock::now();
    LaneShotResult result = RunLaneShot(setup);
    auto t2 = std::chrono::steady_clock::now();
    judged += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
    benchmark::DoNotOptimize(outcome.Cleared);
    benchmark::DoNotOptimize(result.Fallen.data());
  }
  state.counters["overhead"] = bare > 0 ? judged / bare : 0;
  state.counters["judged_ms"] = 1000 * judged / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_DecodeFullTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JudgedSpareBall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
