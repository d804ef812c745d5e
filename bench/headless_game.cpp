// Whole headless bowling games as the --autoplay runner plays them: the real lane, the bot's
// swipes through the touch path, the replay after every shot, the records saved at the end.
// Reports simulated seconds per wall second (the game must run at least 30 times faster than
// real time on one core).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/storage.h"
#include "records/player_setting.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

namespace {

constexpr float FrameTime = 1.0f / 60.0f;
constexpr double MaxSecondsPerGame = 3600;

// A data folder of its own, and the engine with the game's scenes.
class HeadlessRun {
public:
  HeadlessRun() {
    dir = std::filesystem::temp_directory_path() / ("sixtyfeet_bench_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Storage::SetDataFolder(dir);
    engine::SetLogToStderr(false);
    engine::Engine::Instance().Reset();
    RegisterScenes(engine::Engine::Instance());
    GameManager& gm = GameManager::Instance();
    gm.IsAutoplay = true;
    gm.PlayerSetting().IsReplayEnabled = true;
    gm.OnGameSummary = [this](const std::string&) { ++finished; };
  }
  ~HeadlessRun() {
    GameManager::DestroyInstance();
    engine::Engine::Instance().Reset();
    engine::Storage::ResetForTests();
    engine::SetLogToStderr(true);
    std::filesystem::remove_all(dir);
  }

  // Plays one game; returns its simulated seconds (negative when it did not end).
  double PlayOne(void (GameManager::*start)()) {
    engine::Engine& engine = engine::Engine::Instance();
    const int before = finished;
    const double simStart = engine.GetTime().RealTimeSinceStartup;
    (GameManager::Instance().*start)();
    while (finished == before) {
      engine.RunFrame(FrameTime);
      if (engine.GetTime().RealTimeSinceStartup - simStart > MaxSecondsPerGame) return -1;
    }
    return engine.GetTime().RealTimeSinceStartup - simStart;
  }

private:
  std::filesystem::path dir;
  int finished = 0;
};

void PlayGames(benchmark::State& state, void (GameManager::*start)()) {
  HeadlessRun run;
  engine::Random::Shared().Seed(1);
  double simulated = 0, wall = 0;
  int games = 0;
  for (auto _ : state) {
    auto wallStart = std::chrono::steady_clock::now();
    double seconds = run.PlayOne(start);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    if (seconds < 0) {
      state.SkipWithError("a game did not end");
      return;
    }
    simulated += seconds;
    ++games;
  }
  state.counters["sim_seconds_per_game"] = simulated / games;
  state.counters["sim_seconds_per_wall_second"] = simulated / wall;
}

void BM_HeadlessTenPinGame(benchmark::State& state) { PlayGames(state, &GameManager::StartTenPinSinglePlayerGame); }
void BM_HeadlessHundredPinGame(benchmark::State& state) {
  PlayGames(state, &GameManager::StartHundredPinSinglePlayerGame);
}

}  // namespace

BENCHMARK(BM_HeadlessTenPinGame)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_HeadlessHundredPinGame)->Unit(benchmark::kSecond)->Iterations(2);

BENCHMARK_MAIN();
