// The main loop: scenes by name, fixed physics steps, per-frame updates, sequences, drawing.
// One thread runs it. Headless runs use the same loop with a fixed frame time and no sleeping.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

// What a window adds to the loop: events, drawing and pacing. Absent in headless runs.
class Platform {
public:
  virtual ~Platform() = default;
  // Reads the pending events; returns false when the user closed the window.
  virtual bool PollEvents() = 0;
  virtual void Draw(Scene* scene) = 0;
  // Seconds since the previous frame, after waiting for the frame's turn.
  virtual float WaitForNextFrame(int targetFrameRate) = 0;
};

class Engine {
public:
  static Engine& Instance();

  using SceneBuilder = std::function<void(Scene&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const;

  // Replaces the current scene at the end of the current frame (or at once when no frame runs).
  // An unknown name logs an error and keeps the current scene.
  void LoadScene(const std::string& name);
  Scene* ActiveScene() { return activeScene.get(); }
  // Objects kept across scene loads live here.
  GameObject& PersistentRoot() { return persistentRoot; }
  Scheduler& PersistentSequences() { return persistentScheduler; }

  Time& GetTime() { return time; }
  const Time& GetTime() const { return time; }

  void SetPlatform(Platform* platform_) { platform = platform_; }
  Platform* GetPlatform() { return platform; }
  bool IsHeadless() const { return platform == nullptr; }

  // One frame of the loop with the given unscaled frame time.
  void RunFrame(float unscaledDeltaTime);
  // Runs frames until Quit or the window closes: headless at a fixed 1/60 s and without
  // sleeping. Returns the exit code.
  int Run();
  void Quit(int exitCode = 0);
  bool IsQuitting() const { return quitting; }

  // Drops scenes, objects, registrations and time (tests).
  void Reset();

private:
  Engine();
  void ApplyPendingLoad();
  void LoadNow(const std::string& name);

  std::map<std::string, SceneBuilder> builders;
  std::unique_ptr<Scene> activeScene;
  std::optional<std::string> pendingLoad;
  GameObject persistentRoot{"Persistent"};
  Scheduler persistentScheduler;
  Time time;
  double fixedAccumulator = 0;
  Platform* platform = nullptr;
  bool inFrame = false;
  bool quitting = false;
  int exitCode = 0;
};

}  // namespace engine
