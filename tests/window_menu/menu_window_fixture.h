// The main menu in the game's real window: the game started from the start-up screen on a fresh
// data folder and a fresh games service, and the few moves every menu test makes (reaching the
// menu, pressing a button found by its object name, reading a save file with the tool).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/widget.h"
#include "services/games_service.h"
#include "support/game_window_test.h"
#include "support/tool_run.h"

namespace menu_window_test {

// A window size a test runs at, landscape or portrait.
struct Screen {
  int Width, Height;
};
inline std::string SizeName(const Screen& s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }

class MenuWindowTest : public test_support::GameWindowTest {
protected:
  // The games service is shared by the whole process and keeps its database where the first
  // test's data folder was; each test starts with a new one in its own folder.
  void SetUp() override {
    GameWindowTest::SetUp();
    services::GamesService::SetInstance(nullptr);
  }

  void TearDown() override {
    GameWindowTest::TearDown();
    services::GamesService::SetInstance(nullptr);
  }

  bool IsOnScene(const std::string& name) {
    engine::Scene* scene = ActiveScene();
    return scene != nullptr && scene->Name() == name;
  }

  // The object of the active scene with this name when it and all its parents are shown.
  engine::Widget* ShownWidget(const std::string& name) {
    engine::Scene* scene = ActiveScene();
    if (scene == nullptr) return nullptr;
    auto* widget = dynamic_cast<engine::Widget*>(scene->Root().FindDescendant(name));
    return widget != nullptr && widget->IsActiveInHierarchy() ? widget : nullptr;
  }

  bool WaitForShown(const std::string& name, float maxSeconds = 5) {
    return RunUntil([&] { return ShownWidget(name) != nullptr; }, maxSeconds);
  }

  // The widget has stayed on screen for steadySeconds in a row.
  bool WaitForSteadilyShown(const std::string& name, float steadySeconds, float maxSeconds) {
    float shownFor = 0;
    return RunUntil(
        [&] {
          shownFor = ShownWidget(name) != nullptr ? shownFor + FrameSeconds : 0;
          return shownFor >= steadySeconds;
        },
        maxSeconds);
  }

  // Presses the middle of the shown widget with this object name (buttons whose labels repeat,
  // such as the arrows).
  void ClickNamed(const std::string& name, float maxSeconds = 5) {
    ASSERT_TRUE(WaitForShown(name, maxSeconds)) << name << " is not on screen";
    Click(ShownWidget(name)->ScreenRect().Center());
  }

  // From the start-up screen to the main page: the first start offers a profile name over the
  // menu, which "Not Now" declines; the menu has faded in from black once its buttons answer.
  void StartAtMainMenu(int width = 1280, int height = 720) {
    StartGame({}, width, height);
    ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20)) << "the main menu never loaded";
    ClickText("Not Now", 15);
    ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5)) << "the menu stays black";
    ASSERT_TRUE(WaitForShown("MainPage"));
  }

  // From the start-up screen to the private-match page, through the configured room service,
  // for a player the test has signed in already.
  void OpenPrivateMatchPage(int width, int height) {
    StartGame({}, width, height);
    ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20)) << "the main menu never loaded";
    ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));
    ClickText("Ten-Pin Bowling");
    ClickNamed("TenPinGameOnlineVersusButton");
    ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusModePage", 10)) << "the room service was not reached";
    ClickNamed("TenPinGameOnlineVersusPrivateMatchButton");
    ASSERT_TRUE(WaitForShown("TenPinGameOnlineVersusPrivateMatchPage"));
  }

  // `sixtyfeet-tool records dump FILE`: the record as the tool prints it, or null with a test
  // failure when the tool did not read the file in full.
  static nlohmann::json DumpRecord(const std::filesystem::path& file) {
    const std::string arguments = "records dump '" + file.string() + "' 2>&1";
    const test_support::ToolOutput run = test_support::RunSixtyfeetTool(arguments);
    const std::string& output = run.Out;
    if (run.ExitCode != 0) {
      ADD_FAILURE() << "sixtyfeet-tool " << arguments << " exited with " << run.ExitCode << ":\n" << output;
      return nullptr;
    }
    nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
    if (parsed.is_discarded()) ADD_FAILURE() << "the dump is not JSON:\n" << output;
    return parsed.is_discarded() ? nullptr : parsed;
  }
};

}  // namespace menu_window_test
