// The game window: an SDL window with an OpenGL ES 3.0 context, its events (touch, mouse,
// F11 for full screen, resizing), frame pacing with vsync, the renderer and screenshots.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

struct SDL_Window;

namespace engine {

class Renderer;
class UiRenderer;

// True when a window can be opened here (an X11 or Wayland display, or a driver named in
// SDL_VIDEODRIVER).
bool HasDisplay();

struct WindowOptions {
  int Width = 1280;
  int Height = 720;
  bool Hidden = false;  // a context without showing anything (tests, benchmarks)
  bool VSync = true;
};

class SdlWindow : public Platform {
public:
  // Opens the window; Ok() tells whether it worked (the reason was logged).
  explicit SdlWindow(const std::string& title, int width = 1280, int height = 720);
  SdlWindow(const std::string& title, const WindowOptions& options);
  ~SdlWindow() override;

  bool Ok() const { return window != nullptr && context != nullptr && renderer != nullptr; }
  bool PollEvents() override;
  void Draw(Scene* scene) override;
  float WaitForNextFrame(int targetFrameRate) override;

  void ToggleFullscreen();
  // Drawable size in pixels.
  int Width() const { return width; }
  int Height() const { return height; }
  SDL_Window* Handle() const { return window; }
  Renderer& GetRenderer() { return *renderer; }

  // Saves the next drawn frame once atSeconds of real time have passed since start-up (0: the
  // next frame; none: the first frame after the scene's opening fades, when no fade plays),
  // then, if asked, ends the run (exit code 1 when the file could not be written).
  void RequestScreenshot(const std::filesystem::path& path, std::optional<double> atSeconds = std::nullopt,
                         bool quitAfterwards = true);
  bool IsScreenshotPending() const { return screenshot.has_value(); }
  // Saves what the window shows now (after Draw, before the next frame).
  [[nodiscard]] bool SaveScreenshot(const std::filesystem::path& path) const;

private:
  void Open(const std::string& title, const WindowOptions& options);
  void UpdateSize();

  struct ScreenshotRequest {
    std::filesystem::path Path;
    std::optional<double> AtSeconds;
    bool QuitAfterwards = true;
    int FramesSeen = 0;
  };
  bool IsScreenshotDue(const std::vector<GameObject*>& roots);
  SDL_Window* window = nullptr;
  void* context = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiRenderer> uiRenderer;
  struct TouchFeed;
  std::unique_ptr<TouchFeed> touchFeed;
  std::optional<ScreenshotRequest> screenshot;
  int width = 0;
  int height = 0;
  float pixelsPerPoint = 1;
  unsigned long long lastCounter = 0;
  double lastPollTime = 0;   // engine real time of the previous PollEvents
  bool isInBackground = false;  // minimised, hidden or without focus: the game's clock stands
};

}  // namespace engine
