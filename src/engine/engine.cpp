#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "engine/log.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "engine/ui/font.h"

namespace engine {
namespace {
constexpr float HeadlessFrameTime = 1.0f / 60.0f;
}  // namespace

Engine& Engine::Instance() {
  static Engine instance;
  return instance;
}

Engine::Engine()
    : meshes(std::make_unique<MeshLibrary>()),
      materials(std::make_unique<MaterialLibrary>()),
      audio(std::make_unique<NullAudioBackend>()),
      fonts(std::make_unique<FontCache>()),
      touchInput(std::make_unique<InputState>()),
      typing(std::make_unique<TextInputQueue>()) {
  persistentScheduler.ScaledTime = &time.ScaledTime;
  persistentScheduler.RealTime = &time.RealTimeSinceStartup;
  persistentScheduler.Frame = &time.FrameCount;
}

Engine::~Engine() = default;

void Engine::SetAudioBackend(std::unique_ptr<AudioBackend> backend) {
  audio = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

std::unique_ptr<InputState> Engine::SwapTouchInput(std::unique_ptr<InputState> state) {
  if (state == nullptr) state = std::make_unique<InputState>();
  touchInput.swap(state);
  return state;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  builders[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const { return builders.count(name) != 0; }

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    LogError("There is no scene named \"" + name + "\"; the current scene stays.");
    return;
  }
  if (inFrame) {
    pendingLoad = name;
  } else {
    LoadNow(name);
  }
}

void Engine::ApplyPendingLoad() {
  if (pendingLoad) {
    std::string name = *pendingLoad;
    pendingLoad.reset();
    LoadNow(name);
  }
}

void Engine::LoadNow(const std::string& name) {
  if (activeScene) {
    // Objects marked to survive move to the persistent root before the scene goes.
    GameObject& root = activeScene->Root();
    for (std::size_t i = 0; i < root.Children().size();) {
      GameObject& child = *root.Children()[i];
      if (child.KeepAcrossSceneLoads) {
        persistentRoot.AdoptChild(root.DetachChild(child));
      } else {
        ++i;
      }
    }
    activeScene.reset();
  }
  auto scene = std::make_unique<Scene>(name);
  scene->Sequences().ScaledTime = &time.ScaledTime;
  scene->Sequences().RealTime = &time.RealTimeSinceStartup;
  scene->Sequences().Frame = &time.FrameCount;
  activeScene = std::move(scene);
  builders.at(name)(*activeScene);
}

void Engine::RunFrame(float unscaledDeltaTime) {
  inFrame = true;
  time.UnscaledDeltaTime = unscaledDeltaTime;
  time.DeltaTime = unscaledDeltaTime * time.TimeScale;
  time.RealTimeSinceStartup += unscaledDeltaTime;
  time.ScaledTime += time.DeltaTime;
  ++time.FrameCount;

  if (platform != nullptr) {
    if (!platform->PollEvents()) quitting = true;
  } else {
    Input::BeginFrame();
  }
  if (activeScene) activeScene->RunFrameStart(time.DeltaTime);

  fixedAccumulator += time.DeltaTime;
  // Past the longest frame caught up on, the simulation slows down instead of spiralling.
  const int MaxFixedStepsPerFrame = std::max(1, static_cast<int>(std::lround(time.MaxFrameSeconds / time.FixedDeltaTime)));
  int steps = 0;
  while (fixedAccumulator >= time.FixedDeltaTime && steps < MaxFixedStepsPerFrame) {
    fixedAccumulator -= time.FixedDeltaTime;
    time.FixedTime += time.FixedDeltaTime;
    // The moment this step stands for: the frame's steps catch up to now, the last one short of
    // it by what is left over. Touch is read as it stood then.
    Input::SetStepTime(time.RealTimeSinceStartup - (time.TimeScale > 0 ? fixedAccumulator / time.TimeScale : 0));
    persistentRoot.Visit([this](GameObject& o) { o.OnFixedStep(time.FixedDeltaTime); });
    if (activeScene) activeScene->RunFixedStep(time.FixedDeltaTime);
    ++steps;
  }
  if (steps == MaxFixedStepsPerFrame) {
    fixedAccumulator = 0;
  }

  persistentRoot.Visit([this](GameObject& o) { o.OnFrame(time.DeltaTime); });
  if (activeScene) activeScene->RunFrame(time.DeltaTime);

  persistentScheduler.Tick();
  if (activeScene) activeScene->Sequences().Tick();

  if (platform != nullptr) platform->Draw(activeScene.get());
  inFrame = false;
  ApplyPendingLoad();
}

int Engine::Run() {
  while (!quitting) {
    float dt = platform != nullptr ? platform->WaitForNextFrame(time.TargetFrameRate) : HeadlessFrameTime;
    RunFrame(dt);
  }
  return exitCode;
}

void Engine::Quit(int code) {
  quitting = true;
  exitCode = code;
}

void Engine::Reset() {
  activeScene.reset();
  pendingLoad.reset();
  persistentScheduler.Clear();
  while (!persistentRoot.Children().empty()) {
    persistentRoot.DetachChild(*persistentRoot.Children().back());
  }
  builders.clear();
  meshes = std::make_unique<MeshLibrary>();
  materials = std::make_unique<MaterialLibrary>();
  fonts = std::make_unique<FontCache>();
  touchInput = std::make_unique<InputState>();
  typing.reset();  // stops typing first, so the event watch is removed before a new queue exists
  typing = std::make_unique<TextInputQueue>();
  time = Time{};
  fixedAccumulator = 0;
  platform = nullptr;
  inFrame = false;
  quitting = false;
  exitCode = 0;
}

}  // namespace engine
