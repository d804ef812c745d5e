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

class AudioBackend;
struct FontCache;
struct InputState;
class MaterialLibrary;
class MeshLibrary;
struct TextInputQueue;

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

// The one engine of the program: it owns the scenes, the loop's time, the mesh and material
// registries, the font cache, the touch and typing state and the audio backend, so everything
// shared is reached through it and a Reset leaves nothing behind for the next test.
class Engine {
public:
  static Engine& Instance();
  ~Engine();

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

  // The registries the renderer draws from; game code registers its looks here.
  MeshLibrary& Meshes() { return *meshes; }
  MaterialLibrary& Materials() { return *materials; }
  // The sound backend: a null one (plays nothing) until a window sets a real one; null restores
  // a fresh null backend.
  AudioBackend& Audio() { return *audio; }
  void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
  // The fonts loaded so far (engine/ui/font.h).
  FontCache& Fonts() { return *fonts; }
  // The touch, back key and screen size that Input reports (engine/input/input.h); Swap puts
  // another in place and hands back the one that was there (ScopedTouchInput uses it).
  InputState& TouchInput() { return *touchInput; }
  std::unique_ptr<InputState> SwapTouchInput(std::unique_ptr<InputState> state);
  // What the player types into text boxes (engine/input/text_input.h).
  TextInputQueue& Typing() { return *typing; }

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

  // Drops scenes, objects, registrations, registered meshes and materials, fonts, the touch,
  // typing and time (tests); the audio backend stays until replaced.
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
  std::unique_ptr<MeshLibrary> meshes;
  std::unique_ptr<MaterialLibrary> materials;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<FontCache> fonts;
  std::unique_ptr<InputState> touchInput;
  std::unique_ptr<TextInputQueue> typing;
  bool inFrame = false;
  bool quitting = false;
  int exitCode = 0;
};

}  // namespace engine
