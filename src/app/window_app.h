// Running the game in its window.
#pragma once
#include <memory>

#include "engine/window/sdl_window.h"

struct AppOptions;

namespace sixtyfeet {

bool HasDisplay();

// The game in its window: audio, scenes and outside services set up, opened on the start-up
// scene (or straight into the game the options name). Window tests drive it frame by frame.
class WindowedGame {
public:
  WindowedGame(const AppOptions& options, const engine::WindowOptions& windowOptions = {});
  ~WindowedGame();
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  bool Ok() const { return window.Ok(); }
  engine::SdlWindow& Window() { return window; }
  // Runs until the game quits or the window closes; returns the exit code.
  int Run();
  // One frame: the window's events, the game's update and drawing. With frameSeconds > 0 the
  // game advances by exactly that much without waiting (tests), otherwise at the window's
  // pace. False once the game has quit.
  bool Step(float frameSeconds = 0);

private:
  engine::SdlWindow window;
};

// Opens the window and runs the game until it closes; returns the exit code.
int RunWindowed(const AppOptions& options);
}  // namespace sixtyfeet
