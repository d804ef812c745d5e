// Frame cost of the renderer at 1280x720 under the machine's GL (llvmpipe on CI): an empty frame,
// the ten-pin and the hundred-pin lanes from the bowler's end, and the hundred-pin rack close up
// (with triangles and draw calls per frame). Each view is reported beside
// the empty frame of the same run (counter x_empty). Then a whole frame of the game itself
// (events, physics steps, game updates, drawing) while a ball rolls down the lane into the pins,
// with the share of the frame spent in the physics steps (counter physics_share). Runs on a
// private Xvfb when there is no display.
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <cstdio>
#include <memory>

#include "app/options.h"
#include "app/window_app.h"
#include "control/bowl_camera.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/storage.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/lane_world.h"
#include "session/game_manager.h"

#include "engine/render/camera.h"
#include "looks/alley.h"
#include "engine/render/framebuffer.h"
#include "engine/render/renderer.h"
#include "engine/window/sdl_window.h"
#include "engine/window/virtual_display.h"
#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"

using namespace engine;

namespace {

constexpr int Width = 1280, Height = 720;
sixtyfeet::WindowedGame* game = nullptr;
SdlWindow* window = nullptr;
OffscreenTarget* target = nullptr;
double emptyFrameSeconds = 0;

looks::AlleyGeometry LaneFor(int pinCount) {
  namespace lg = lane_geometry;
  float rackScale = pinCount > 10 ? lg::HundredPinRackScale : 1.0f;
  lg::AlleyDimensions alley = lg::AlleyFor(pinCount, rackScale);
  looks::AlleyGeometry g;
  g.LaneHalfWidth = alley.LaneHalfWidth;
  g.PitStartZ = alley.PitStartZ;
  g.PitLength = alley.RearCushionZ - alley.PitStartZ;
  g.PinSpots = ComputePinPositions(pinCount, {0, 0, lg::HeadPinZ}, rackScale);
  g.NeighbourLanes = pinCount <= 10;
  return g;
}

// Draws the root's view once per iteration, waiting for the GL to finish it.
double RunFrames(benchmark::State& state, GameObject& root) {
  Renderer& renderer = window->GetRenderer();
  // The first frame makes and uploads the meshes and pictures; that is loading, not drawing.
  renderer.Render({&root}, Width, Height, target->Framebuffer());
  glFinish();
  double total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    renderer.Render({&root}, Width, Height, target->Framebuffer());
    glFinish();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double perFrame = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["frame_ms"] = perFrame * 1000;
  state.counters["draw_calls"] = renderer.LastStats().DrawCalls;
  state.counters["triangles"] = renderer.LastStats().Triangles;
  return perFrame;
}

void BM_EmptyFrame(benchmark::State& state) {
  GameObject root("Root");
  auto& camera = root.AddChild<Camera>("Camera");
  camera.IsMain = true;
  emptyFrameSeconds = RunFrames(state, root);
}

void BM_TenPinLaneView(benchmark::State& state) {
  GameObject root("Root");
  looks::BuildAlley(root, LaneFor(10));
  double perFrame = RunFrames(state, root);
  if (emptyFrameSeconds > 0) state.counters["x_empty"] = perFrame / emptyFrameSeconds;
}

void BM_HundredPinLaneView(benchmark::State& state) {
  GameObject root("Root");
  looks::BuildAlley(root, LaneFor(100));
  double perFrame = RunFrames(state, root);
  if (emptyFrameSeconds > 0) state.counters["x_empty"] = perFrame / emptyFrameSeconds;
}

void BM_HundredPinRackView(benchmark::State& state) {
  GameObject root("Root");
  looks::Alley demo = looks::BuildAlley(root, LaneFor(100));
  const float headZ = lane_geometry::HeadPinZ;
  demo.MainCamera->LocalPosition = {0, 0.75f, headZ - 5.0f};
  demo.MainCamera->FieldOfView = 30;
  demo.MainCamera->LookAt({0, 0.2f, headZ + 1.0f});
  double perFrame = RunFrames(state, root);
  if (emptyFrameSeconds > 0) state.counters["x_empty"] = perFrame / emptyFrameSeconds;
}

// ---- a frame of the game with a ball rolling into the pins ----

constexpr float GameFrameSeconds = 1.0f / 60.0f;
// From the release over the foul line until the pins have flown: about 2.3 s to the head pin at
// this speed, then a second of pin action.
constexpr float ShotSeconds = 3.5f;

template <class T>
T* FindInTree(GameObject& object) {
  if (auto* found = dynamic_cast<T*>(&object)) return found;
  for (const auto& child : object.Children()) {
    if (T* found = FindInTree<T>(*child)) return found;
  }
  return nullptr;
}

// The running game's physics step, timed. It makes the same call the bowling scene installs,
// with a clock around it.
struct TimedPhysics {
  double Seconds = 0;
  long Steps = 0;
};
// Where the timed step adds its time; null while a new game loads, which is not measured.
TimedPhysics* physicsSink = nullptr;

// Loads a fresh ten-pin game, waits for the first ball and releases it from a fixed state (a
// ball a little right of centre at 8.5 m/s with forward roll); the scene's physics step is then
// timed into physics. False when the scene did not come up.
bool StartShot(TimedPhysics& physics) {
  physicsSink = nullptr;
  GameManager::Instance().StartTenPinSinglePlayerGame();
  for (int frame = 0; frame < 600; ++frame) {
    game->Step(GameFrameSeconds);
    Scene* scene = Engine::Instance().ActiveScene();
    auto* controller = scene != nullptr ? FindInTree<GamePlaySceneManager>(scene->Root()) : nullptr;
    if (controller == nullptr || !controller->AreControlsUsable() ||
        controller->State() != GamePlaySceneManagerState::ReadyToBowl) {
      continue;
    }
    LaneWorld* lane = FindInTree<LaneWorld>(scene->Root());
    if (lane == nullptr) return false;
    PhysicsWorld& world = lane->World();
    scene->SetPhysicsStep([&world](float dt) {
      auto start = std::chrono::steady_clock::now();
      world.Step(dt);
      if (physicsSink == nullptr) return;
      physicsSink->Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++physicsSink->Steps;
    });
    physicsSink = &physics;
    const float r = lane_geometry::BallRadius;
    controller->BowlCamera->Bowl(Vec3{0.06f, r, 0.0f}, Quat{0, 0, 0, 1}, Vec3{0, 0, 8.5f}, Vec3{20, 0, 0});
    return true;
  }
  return false;
}

// Each iteration is one whole shot, frame by frame from the release: the roll down the lane and
// then the pin action, which the second share counts alone.
constexpr float PinActionFromSeconds = 2.0f;

void BM_TenPinGameFrameWithRollingBall(benchmark::State& state) {
  TimedPhysics physics;
  double frameTotal = 0, pinActionFrameTotal = 0, pinActionPhysics = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!StartShot(physics)) {
      state.SkipWithError("the ten-pin game did not come to its first ball");
      break;
    }
    state.ResumeTiming();
    for (int frame = 0; frame * GameFrameSeconds < ShotSeconds; ++frame) {
      const double physicsBefore = physics.Seconds;
      auto start = std::chrono::steady_clock::now();
      game->Step(GameFrameSeconds);
      glFinish();
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      frameTotal += seconds;
      ++frames;
      if (frame * GameFrameSeconds >= PinActionFromSeconds) {
        pinActionFrameTotal += seconds;
        pinActionPhysics += physics.Seconds - physicsBefore;
      }
    }
  }
  physicsSink = nullptr;
  if (frames <= 0 || frameTotal <= 0) return;
  const double perFrame = frameTotal / static_cast<double>(frames);
  state.counters["frame_ms"] = perFrame * 1000;
  state.counters["physics_ms"] = physics.Seconds / static_cast<double>(frames) * 1000;
  state.counters["physics_share"] = physics.Seconds / frameTotal;
  if (pinActionFrameTotal > 0) state.counters["physics_share_pin_action"] = pinActionPhysics / pinActionFrameTotal;
  state.counters["steps_per_frame"] = static_cast<double>(physics.Steps) / static_cast<double>(frames);
  if (emptyFrameSeconds > 0) state.counters["x_empty"] = perFrame / emptyFrameSeconds;
}

// Registered in this order so the empty frame is measured first.
// A few seconds each, so a slow frame is not measured once only.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_TenPinLaneView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HundredPinLaneView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_HundredPinRackView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// One shot is some 200 frames; a few shots are plenty.
BENCHMARK(BM_TenPinGameFrameWithRollingBall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  auto display = VirtualDisplay::StartIfNeeded(Width, Height);
  if (!HasDisplay()) {
    std::fprintf(stderr, "bench_render_frame: no display and no Xvfb; nothing to measure.\n");
    return 0;
  }
  WindowOptions options;
  options.Width = Width;
  options.Height = Height;
  options.Hidden = true;
  options.VSync = false;
  // The game's own window serves every view; its saves go to a folder of this run.
  const std::filesystem::path dataFolder =
      std::filesystem::temp_directory_path() / ("sixtyfeet_bench_render_" + std::to_string(getpid()));
  std::filesystem::create_directories(dataFolder);
  Storage::SetDataFolder(dataFolder);
  AppOptions gameOptions;
  gameOptions.Scene = "TenPin";
  gameOptions.SceneGiven = true;
  auto windowedGame = std::make_unique<sixtyfeet::WindowedGame>(gameOptions, options);
  if (!windowedGame->Ok()) {
    std::fprintf(stderr, "bench_render_frame: the window or its GL ES 3.0 context did not open.\n");
    return 1;
  }
  auto offscreen = std::make_unique<OffscreenTarget>();
  if (!offscreen->Create(Width, Height)) return 1;
  game = windowedGame.get();
  window = &windowedGame->Window();
  target = offscreen.get();
  std::fprintf(stderr, "GL: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  offscreen.reset();
  windowedGame.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  return 0;
}
