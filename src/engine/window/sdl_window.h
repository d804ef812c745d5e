// The game window: an SDL window with an OpenGL ES 3.0 context, its events and frame pacing.
#pragma once
#include <string>

#include "engine/engine.h"

struct SDL_Window;

namespace engine {

// True when a window can be opened here (an X11 or Wayland display, or a driver named in
// SDL_VIDEODRIVER).
bool HasDisplay();

class SdlWindow : public Platform {
public:
  // Opens the window; Ok() tells whether it worked (the reason was logged).
  explicit SdlWindow(const std::string& title, int width = 1280, int height = 720);
  ~SdlWindow() override;

  bool Ok() const { return window != nullptr && context != nullptr; }
  bool PollEvents() override;
  void Draw(Scene* scene) override;
  float WaitForNextFrame(int targetFrameRate) override;

  void ToggleFullscreen();
  int Width() const { return width; }
  int Height() const { return height; }
  SDL_Window* Handle() const { return window; }

private:
  SDL_Window* window = nullptr;
  void* context = nullptr;
  int width = 0;
  int height = 0;
  unsigned long long lastCounter = 0;
};

}  // namespace engine
