// A window platform for window tests that step through whole shots: the window's events every
// frame, but its drawing only every few frames (and whenever a picture is asked for).
#pragma once
#include "engine/engine.h"
#include "engine/window/sdl_window.h"

namespace test_support {

// A software GL under the sanitizer draws a 1280x720 frame far slower than the
// game steps, and the tests step through whole shots.
class SparseDrawingPlatform : public engine::Platform {
public:
  static constexpr int DrawEvery = 30;
  explicit SparseDrawingPlatform(engine::SdlWindow& window_) : window(&window_) {}
  bool PollEvents() override { return window->PollEvents(); }
  void Draw(engine::Scene* scene) override {
    if (isDrawNext || ++frames % DrawEvery == 0) window->Draw(scene);
    isDrawNext = false;
  }
  float WaitForNextFrame(int targetFrameRate) override { return window->WaitForNextFrame(targetFrameRate); }
  void DrawNextFrame() { isDrawNext = true; }

private:
  engine::SdlWindow* window;
  int frames = 0;
  bool isDrawNext = false;
};

}  // namespace test_support
