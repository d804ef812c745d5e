// How much faster than real time the lane simulates a shot, from the release until the pins
// rest: one ten-pin pocket shot and one hundred-pin shot, single-threaded. The counter
// sim_per_wall is simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include "lane/lane_geometry.h"
#include "lane/lane_shot.h"

namespace {

LaneShotSetup PocketShot(int pinCount) {
  BowlerRelease bowler;
  bowler.StanceX = lane_geometry::AlleyFor(10).XAtBoard(25);
  bowler.SpinSetting = 45;
  bowler.AimDegrees = 3.0f;  // about the aim that reaches the pocket from board 25
  LaneShotSetup setup;
  setup.PinCount = pinCount;
  setup.Release = MakeRelease(bowler);
  return setup;
}

void RunShots(benchmark::State& state, const LaneShotSetup& setup) {
  double simulated = 0, wall = 0;
  int unsettled = 0;
  for (auto _ : state) {
    LaneShotResult result = RunLaneShot(setup);
    simulated += result.SimSeconds;
    wall += result.WallSeconds;
    unsettled += !result.PinsSettled;
    benchmark::DoNotOptimize(result.Fallen.data());
  }
  state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["unsettled"] = unsettled;
}

void BM_TenPinShot(benchmark::State& state) { RunShots(state, PocketShot(10)); }
void BM_HundredPinShot(benchmark::State& state) { RunShots(state, PocketShot(100)); }

}  // namespace

BENCHMARK(BM_TenPinShot)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HundredPinShot)->Unit(benchmark::kMillisecond)->MinTime(4.0);

BENCHMARK_MAIN();
