#include "engine/window/sdl_window.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <cstdlib>

#include "engine/log.h"

namespace engine {

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

SdlWindow::SdlWindow(const std::string& title, int w, int h) : width(w), height(h) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError(std::string("The window system cannot start: ") + SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    LogError(std::string("The game window cannot open: ") + SDL_GetError());
    return;
  }
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    LogError(std::string("OpenGL ES 3.0 is not available: ") + SDL_GetError());
    return;
  }
  SDL_GL_SetSwapInterval(1);
  SDL_GL_GetDrawableSize(window, &width, &height);
  lastCounter = SDL_GetPerformanceCounter();
}

SdlWindow::~SdlWindow() {
  if (context != nullptr) SDL_GL_DeleteContext(context);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::ToggleFullscreen() {
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool SdlWindow::PollEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SDL_GL_GetDrawableSize(window, &width, &height);
        break;
      default: break;
    }
  }
  return open;
}

void SdlWindow::Draw(Scene*) {
  glViewport(0, 0, width, height);
  glClearColor(0.05f, 0.05f, 0.08f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(window);
}

float SdlWindow::WaitForNextFrame(int targetFrameRate) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double target = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0;
  unsigned long long now = SDL_GetPerformanceCounter();
  double elapsed = static_cast<double>(now - lastCounter) / frequency;
  if (elapsed < target) {
    SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000.0));
    now = SDL_GetPerformanceCounter();
    elapsed = static_cast<double>(now - lastCounter) / frequency;
  }
  lastCounter = now;
  // A long stall (window dragged, debugger) must not make the physics catch up for seconds.
  return static_cast<float>(elapsed > 0.1 ? 0.1 : elapsed);
}

}  // namespace engine
