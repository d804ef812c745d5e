// Frame cost of the renderer at 1280x720 under the machine's GL (llvmpipe on CI): an empty frame,
// the ten-pin lane from the bowler's end, and the hundred-pin rack. Each view is reported beside
// the empty frame of the same run (counter x_empty). Runs on a private Xvfb when there is no
// display.
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/render/camera.h"
#include "engine/render/demo_lane.h"
#include "engine/render/framebuffer.h"
#include "engine/render/renderer.h"
#include "engine/window/sdl_window.h"
#include "engine/window/virtual_display.h"
#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"

using namespace engine;

namespace {

constexpr int Width = 1280, Height = 720;
SdlWindow* window = nullptr;
OffscreenTarget* target = nullptr;
double emptyFrameSeconds = 0;

DemoLaneGeometry LaneFor(int pinCount) {
  namespace lg = lane_geometry;
  float rackScale = pinCount > 10 ? lg::HundredPinRackScale : 1.0f;
  lg::AlleyDimensions alley = lg::AlleyFor(pinCount, rackScale);
  DemoLaneGeometry g;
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
  BuildDemoLane(root, LaneFor(10));
  double perFrame = RunFrames(state, root);
  if (emptyFrameSeconds > 0) state.counters["x_empty"] = perFrame / emptyFrameSeconds;
}

void BM_HundredPinRackView(benchmark::State& state) {
  GameObject root("Root");
  DemoLane demo = BuildDemoLane(root, LaneFor(100));
  const float headZ = lane_geometry::HeadPinZ;
  demo.MainCamera->LocalPosition = {0, 0.75f, headZ - 5.0f};
  demo.MainCamera->FieldOfView = 30;
  demo.MainCamera->LookAt({0, 0.2f, headZ + 1.0f});
  double perFrame = RunFrames(state, root);
  if (emptyFrameSeconds > 0) state.counters["x_empty"] = perFrame / emptyFrameSeconds;
}

// Registered in this order so the empty frame is measured first.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenPinLaneView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HundredPinRackView)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  auto sdlWindow = std::make_unique<SdlWindow>("Sixty Feet bench", options);
  if (!sdlWindow->Ok()) {
    std::fprintf(stderr, "bench_render_frame: the window or its GL ES 3.0 context did not open.\n");
    return 1;
  }
  auto offscreen = std::make_unique<OffscreenTarget>();
  if (!offscreen->Create(Width, Height)) return 1;
  window = sdlWindow.get();
  target = offscreen.get();
  std::fprintf(stderr, "GL: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  offscreen.reset();
  sdlWindow.reset();
  return 0;
}
