#include "engine/window/sdl_window.h"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <GLES3/gl3.h>

#include <cstdlib>

#include "engine/input/input.h"
#include "engine/input/sdl_touch_feed.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

struct SdlWindow::TouchFeed {
  SdlTouchFeed Feed;
};

bool HasDisplay() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

SdlWindow::SdlWindow(const std::string& title, int w, int h) {
  WindowOptions options;
  options.Width = w;
  options.Height = h;
  Open(title, options);
}

SdlWindow::SdlWindow(const std::string& title, const WindowOptions& options) { Open(title, options); }

void SdlWindow::Open(const std::string& title, const WindowOptions& options) {
  width = options.Width;
  height = options.Height;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError(std::string("The window system cannot start: ") + SDL_GetError());
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  // The 3-D view is drawn (multisampled) offscreen; the window needs only colour.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.Hidden) flags |= SDL_WINDOW_HIDDEN;
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    LogError(std::string("The game window cannot open: ") + SDL_GetError());
    return;
  }
  context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    LogError(std::string("OpenGL ES 3.0 is not available: ") + SDL_GetError());
    return;
  }
  if (options.VSync) {
    // Adaptive vsync where the driver has it, else plain vsync; without either the frame
    // pacing below still holds the target rate.
    if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
      LogInfo(std::string("No vsync here: ") + SDL_GetError());
    }
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  UpdateSize();
  renderer = std::make_unique<Renderer>();
  uiRenderer = std::make_unique<UiRenderer>();
  touchFeed = std::make_unique<TouchFeed>();
  lastCounter = SDL_GetPerformanceCounter();
}

SdlWindow::~SdlWindow() {
  // GL objects go while their context is still current.
  uiRenderer.reset();
  renderer.reset();
  if (context != nullptr) SDL_GL_DeleteContext(context);
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::UpdateSize() {
  int points = 0, pointsHigh = 0;
  SDL_GetWindowSize(window, &points, &pointsHigh);
  SDL_GL_GetDrawableSize(window, &width, &height);
  pixelsPerPoint = points > 0 ? static_cast<float>(width) / points : 1.0f;
  Input::SetScreenSize(width, height);
}

void SdlWindow::ToggleFullscreen() {
  if (window == nullptr) return;
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    LogError(std::string("Full screen cannot be switched: ") + SDL_GetError());
  }
  UpdateSize();
}

namespace {
bool IsTimedPointerEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_FINGERDOWN: case SDL_FINGERMOTION: case SDL_FINGERUP:
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEMOTION: case SDL_MOUSEBUTTONUP: return true;
    default: return false;
  }
}

// The times of the polled pointer events on the engine's real clock. SDL stamps an event in
// milliseconds when it queues it; on some platforms (X11) it queues a whole frame's events at
// once when polled, under one stamp. Events sharing a stamp are spread evenly back over the time
// since the stamp before (at most to the previous poll), as a finger moving at a steady pace
// would have made them.
std::vector<double> PointerEventTimes(const std::vector<SDL_Event>& events, double now, Uint32 ticksNow,
                                      double previousPoll) {
  std::vector<double> times(events.size(), now);
  double before = previousPoll;
  for (std::size_t i = 0; i < events.size();) {
    if (!IsTimedPointerEvent(events[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < events.size() && (!IsTimedPointerEvent(events[end]) || events[end].common.timestamp == events[i].common.timestamp)) ++end;
    const Uint32 age = ticksNow >= events[i].common.timestamp ? ticksNow - events[i].common.timestamp : 0;
    const double stamped = std::max(now - age / 1000.0, before);
    std::size_t count = 0;
    for (std::size_t j = i; j < end; ++j) count += IsTimedPointerEvent(events[j]) ? 1 : 0;
    std::size_t k = 0;
    for (std::size_t j = i; j < end; ++j) {
      if (!IsTimedPointerEvent(events[j])) continue;
      ++k;
      times[j] = before + (stamped - before) * static_cast<double>(k) / static_cast<double>(count);
    }
    before = stamped;
    i = end;
  }
  return times;
}
}  // namespace

bool SdlWindow::PollEvents() {
  Input::BeginFrame();
  std::vector<SDL_Event> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) events.push_back(e);
  const double now = Engine::Instance().GetTime().RealTimeSinceStartup;
  const std::vector<double> times = PointerEventTimes(events, now, SDL_GetTicks(), std::min(lastPollTime, now));
  lastPollTime = now;
  bool open = true;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SDL_Event& event = events[i];
    switch (event.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) ToggleFullscreen();
        if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) && event.key.repeat == 0) {
          Input::FeedBack();
        }
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED: UpdateSize(); break;
          // As a phone pauses an app it leaves: the game's clock stands while nobody looks.
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN: isInBackground = true; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN: isInBackground = false; break;
          default: break;
        }
        break;
      default: break;
    }
    touchFeed->Feed.Handle(event, pixelsPerPoint, times[i]);
  }
  // The interface lays itself out from this every frame.
  Input::SetScreenSize(width, height);
  return open;
}

void SdlWindow::Draw(Scene* scene) {
  if (!Ok()) return;
  std::vector<GameObject*> roots;
  if (scene != nullptr) roots.push_back(&scene->Root());
  roots.push_back(&Engine::Instance().PersistentRoot());
  renderer->Overlay = [this, &roots](int w, int h) { uiRenderer->Draw(BuildUiDrawList(roots), w, h); };
  renderer->Render(roots, width, height, 0);
  renderer->Overlay = nullptr;

  if (screenshot && IsScreenshotDue(roots)) {
    ScreenshotRequest request = *screenshot;
    screenshot.reset();
    bool saved = SaveScreenshot(request.Path);
    if (request.QuitAfterwards) Engine::Instance().Quit(saved ? 0 : 1);
  }
  SDL_GL_SwapWindow(window);
}

void SdlWindow::RequestScreenshot(const std::filesystem::path& path, std::optional<double> atSeconds,
                                  bool quitAfterwards) {
  screenshot = ScreenshotRequest{path, atSeconds, quitAfterwards};
}

namespace {
bool AnyFadePlaying(const GameObject& object) {
  if (!object.IsActiveSelf()) return false;
  if (const auto* fade = dynamic_cast<const FadeAnimator*>(&object); fade != nullptr && fade->IsPlaying()) return true;
  for (const auto& child : object.Children()) {
    if (AnyFadePlaying(*child)) return true;
  }
  return false;
}
}  // namespace

bool SdlWindow::IsScreenshotDue(const std::vector<GameObject*>& roots) {
  if (screenshot->AtSeconds) return Engine::Instance().GetTime().RealTimeSinceStartup >= *screenshot->AtSeconds;
  // The scene's set-up starts its fades on the first frames; the picture waits until they end.
  if (++screenshot->FramesSeen < 2) return false;
  for (const GameObject* root : roots) {
    if (AnyFadePlaying(*root)) return false;
  }
  return true;
}

bool SdlWindow::SaveScreenshot(const std::filesystem::path& path) const {
  return engine::SaveScreenshot(path, width, height, 0);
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
  // In the background no time passes for the game: nothing rolls, no clock runs down.
  if (isInBackground) return 0.0f;
  // A long stall (window dragged, debugger) must not make the physics catch up for seconds.
  const double longest = Engine::Instance().GetTime().MaxFrameSeconds;
  return static_cast<float>(elapsed > longest ? longest : elapsed);
}

}  // namespace engine
