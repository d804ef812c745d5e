// A platform for window tests that step through whole shots: the window's events every frame,
// its drawing only now and then (and whenever a picture is asked for).
#pragma once
#include "app/window_app.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "gameplay/game_play_scene_manager.h"

namespace test_support {

// The window's events every frame, but its drawing only on the first frame and then once every
// two seconds of game time (and whenever a picture is asked for): the software GL of a test
// machine spends tens of times longer drawing a 1280x720 frame than the game spends stepping
// one, and the tests step through whole shots.
class SparseDrawingPlatform : public engine::Platform {
public:
  static constexpr int DrawEvery = 120;
  explicit SparseDrawingPlatform(engine::SdlWindow& window_) : window(&window_) {}
  bool PollEvents() override { return window->PollEvents(); }
  void Draw(engine::Scene* scene) override {
    if (isDrawNext || frames++ % DrawEvery == 0) window->Draw(scene);
    isDrawNext = false;
  }
  float WaitForNextFrame(int targetFrameRate) override { return window->WaitForNextFrame(targetFrameRate); }
  void DrawNextFrame() { isDrawNext = true; }

private:
  engine::SdlWindow* window;
  int frames = 0;
  bool isDrawNext = false;
};

// The bowling controller of the active scene, or null on any other scene.
inline GamePlaySceneManager* ActiveBowlingController() {
  engine::Scene* scene = engine::Engine::Instance().ActiveScene();
  if (scene == nullptr) return nullptr;
  for (const auto& child : scene->Root().Children()) {
    if (auto* controller = dynamic_cast<GamePlaySceneManager*>(child.get())) return controller;
  }
  return nullptr;
}

// The first camera among an object's children (the view of the replay orbit), or null.
inline const engine::Camera* ChildCamera(const engine::GameObject& object) {
  for (const auto& child : object.Children()) {
    if (auto* camera = dynamic_cast<const engine::Camera*>(child.get())) return camera;
  }
  return nullptr;
}

}  // namespace test_support
