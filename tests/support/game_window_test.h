// Window tests of the whole game: a private Xvfb, a fresh data folder, the game in its window
// stepped at a fixed 1/60 s, and a player's mouse driven through SDL's own event queue.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/window_app.h"
#include "engine/engine.h"
#include "engine/storage.h"
#include "engine/input/vec2.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "engine/window/virtual_display.h"
#include "support/graphics_driver_quirks.h"
#include "support/sparse_drawing_platform.h"
#include "support/window_tests.h"

namespace test_support {

using engine::Vec2;

enum class PointerPhase { Down, Move, Up };

// One event of a finger (a touch screen's) or of the mouse's left button, pushed into SDL's
// queue for the window as the platform would deliver it; positions in window pixels.
inline void PushPointerEvent(SDL_Window* window, bool isTouch, PointerPhase phase, Vec2 at, Vec2 delta, float width,
                             float height) {
  SDL_Event event{};
  const Uint32 windowId = SDL_GetWindowID(window);
  if (isTouch) {
    event.type = phase == PointerPhase::Down ? SDL_FINGERDOWN : phase == PointerPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 1;
    event.tfinger.x = at.x / width;
    event.tfinger.y = at.y / height;
    event.tfinger.dx = delta.x / width;
    event.tfinger.dy = delta.y / height;
    event.tfinger.pressure = 1;
    event.tfinger.windowID = windowId;
  } else if (phase == PointerPhase::Move) {
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<Sint32>(std::lround(at.x));
    event.motion.y = static_cast<Sint32>(std::lround(at.y));
    event.motion.xrel = static_cast<Sint32>(std::lround(delta.x));
    event.motion.yrel = static_cast<Sint32>(std::lround(delta.y));
  } else {
    event.type = phase == PointerPhase::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = phase == PointerPhase::Down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(std::lround(at.x));
    event.button.y = static_cast<Sint32>(std::lround(at.y));
  }
  ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
}

class GameWindowTest : public ::testing::Test {
protected:
  static constexpr float FrameSeconds = 1.0f / 60.0f;

  static void SetUpTestSuite() { display() = engine::VirtualDisplay::StartIfNeeded(); }
  static void TearDownTestSuite() { display().reset(); }

  void SetUp() override {
    SIXTYFEET_REQUIRE_DISPLAY();
    dataFolder = std::filesystem::temp_directory_path() /
                 ("sixtyfeet_window_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataFolder);
    std::filesystem::create_directories(dataFolder);
    engine::Storage::SetDataFolder(dataFolder);
  }

  void TearDown() override {
    if (game) {
      DriverAllocationsIgnored quiet;
      game.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder, ignored);
  }

  // Opens the game's window (hidden, no vsync) as `sixtyfeet` would with these options. The
  // window draws only now and then (a test of whole shots may set a platform of its own):
  // the tests read the game's state, not its pixels, and a software GL under the sanitizers
  // draws a frame many times slower than the game steps one.
  void StartGame(const AppOptions& options = {}, int width = 1280, int height = 720) {
    engine::WindowOptions windowOptions;
    windowOptions.Width = width;
    windowOptions.Height = height;
    windowOptions.Hidden = true;
    windowOptions.VSync = false;
    {
      DriverAllocationsIgnored quiet;
      game = std::make_unique<sixtyfeet::WindowedGame>(options, windowOptions);
      KeepGraphicsDriverLoaded();
    }
    ASSERT_TRUE(game->Ok()) << "the window or its GL ES 3.0 context did not open";
    sparseDrawing = std::make_unique<SparseDrawingPlatform>(game->Window());
    engine::Engine::Instance().SetPlatform(sparseDrawing.get());
  }

  sixtyfeet::WindowedGame& Game() { return *game; }
  engine::Scene* ActiveScene() { return engine::Engine::Instance().ActiveScene(); }

  // Steps the game by game-time seconds; false when it quit meanwhile.
  bool RunFor(float seconds) {
    for (float t = 0; t < seconds; t += FrameSeconds) {
      if (!game->Step(FrameSeconds)) return false;
    }
    return true;
  }

  // Steps until done() holds, for maxSeconds of game time and at least maxSeconds of the real
  // clock. The window draws only now and then, so the game steps far faster than the real clock;
  // what it waits for may come from outside the game (a server's answer, another process), on
  // the real clock, and is given the same seconds as before.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    const auto start = std::chrono::steady_clock::now();
    for (float t = 0; t < maxSeconds; t += FrameSeconds) {
      if (done()) return true;
      if (!game->Step(FrameSeconds)) return done();
    }
    const float realSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    return realSeconds < maxSeconds ? RunOnRealClockUntil(done, maxSeconds - realSeconds) : done();
  }

  // Steps no faster than the real clock, as another game process runs, until done() holds or
  // maxSeconds have passed on the real clock. A window that falls behind (a loaded machine)
  // gives up when the real time is over rather than stepping on for every frame it owes.
  bool RunOnRealClockUntil(const std::function<bool()>& done, float maxSeconds) {
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<float>(maxSeconds));
    for (float t = 0; t < maxSeconds && std::chrono::steady_clock::now() < deadline; t += FrameSeconds) {
      if (done()) return true;
      if (!game->Step(FrameSeconds)) return done();
      std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<float>(t + FrameSeconds)));
    }
    return done();
  }

  // Every active text on screen, in tree order.
  std::vector<const engine::TextWidget*> VisibleTexts() {
    std::vector<const engine::TextWidget*> texts;
    if (engine::Scene* scene = ActiveScene()) CollectTexts(scene->Root(), texts);
    CollectTexts(engine::Engine::Instance().PersistentRoot(), texts);
    return texts;
  }

  // The first active text that reads exactly `text`, or null.
  const engine::TextWidget* FindText(const std::string& text) {
    for (const engine::TextWidget* widget : VisibleTexts()) {
      if (widget->Text == text) return widget;
    }
    return nullptr;
  }

  bool WaitForText(const std::string& text, float maxSeconds = 10) {
    return RunUntil([&] { return FindText(text) != nullptr; }, maxSeconds);
  }

  // Presses and releases the left mouse button at a point in window pixels.
  void Click(Vec2 at) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, at);
    RunFor(3 * FrameSeconds);
    PushMouseButton(SDL_MOUSEBUTTONUP, at);
    RunFor(3 * FrameSeconds);
  }

  // Clicks the middle of the text that reads `text` (a button's label); fails the test when
  // no such text is on screen within maxSeconds.
  void ClickText(const std::string& text, float maxSeconds = 10) {
    ASSERT_TRUE(WaitForText(text, maxSeconds)) << "no \"" << text << "\" on screen";
    Click(FindText(text)->ScreenRect().Center());
  }

  // Drags the mouse through the points, one point per frame, pressing at the first and
  // releasing at the last.
  void Drag(const std::vector<Vec2>& path) {
    ASSERT_FALSE(path.empty());
    PushMouseButton(SDL_MOUSEBUTTONDOWN, path.front());
    RunFor(FrameSeconds);
    for (std::size_t i = 1; i < path.size(); ++i) {
      PushMouseMotion(path[i], path[i] - path[i - 1]);
      RunFor(FrameSeconds);
    }
    PushMouseButton(SDL_MOUSEBUTTONUP, path.back());
    RunFor(FrameSeconds);
  }

  // Saves what the window shows into SIXTYFEET_SCREENSHOT_DIR, when that is set.
  void SaveScreenshotIfAsked(const std::string& fileName) {
    const std::filesystem::path folder = ScreenshotFolder();
    if (folder.empty()) return;
    engine::SdlWindow& window = game->Window();
    window.Draw(ActiveScene());  // the frame as it stands, whichever frames were drawn
    ExpectPictureSaved(engine::ReadPixelsTopRowFirst(window.Width(), window.Height()), folder / fileName);
  }

  // A key pressed and released, as the keyboard puts it in SDL's queue.
  void PressKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = WindowId();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
    RunFor(2 * FrameSeconds);
  }

  // Text typed on the keyboard, one SDL text-input event per character as SDL sends them.
  void TypeText(const std::string& text) {
    for (const char c : text) {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      event.text.windowID = WindowId();
      event.text.text[0] = c;
      ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
      RunFor(FrameSeconds);
    }
    RunFor(FrameSeconds);
  }

  // Closes the game as a player quitting it would; StartGame opens the next run on the same folder.
  void CloseGame() {
    DriverAllocationsIgnored quiet;
    game.reset();
  }

  std::filesystem::path dataFolder;

private:
  static std::unique_ptr<engine::VirtualDisplay>& display() {
    static std::unique_ptr<engine::VirtualDisplay> instance;
    return instance;
  }

  static void CollectTexts(const engine::GameObject& object, std::vector<const engine::TextWidget*>& out) {
    if (!object.IsActiveSelf()) return;
    if (const auto* text = dynamic_cast<const engine::TextWidget*>(&object)) out.push_back(text);
    for (const auto& child : object.Children()) CollectTexts(*child, out);
  }

  Uint32 WindowId() { return SDL_GetWindowID(game->Window().Handle()); }

  void PushMouseButton(Uint32 type, Vec2 at) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = WindowId();
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
  }

  void PushMouseMotion(Vec2 at, Vec2 delta) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.which = 0;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = static_cast<Sint32>(at.x);
    event.motion.y = static_cast<Sint32>(at.y);
    event.motion.xrel = static_cast<Sint32>(delta.x);
    event.motion.yrel = static_cast<Sint32>(delta.y);
    ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
  }

  std::unique_ptr<sixtyfeet::WindowedGame> game;
  std::unique_ptr<SparseDrawingPlatform> sparseDrawing;
};

}  // namespace test_support
