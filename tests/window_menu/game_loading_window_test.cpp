// Starting a game from the menu as a player does, in landscape and portrait: from the press on,
// the screen names the game being set up (AngryBowl's stages take a while to build), and the
// first frames of the game name it too, never plain black. With SIXTYFEET_SCREENSHOT_DIR set the
// screen 0.3 s after the press is saved.
#include <chrono>
#include <cstdio>
#include <string>

#include "menu_window_fixture.h"

using menu_window_test::MenuWindowTest;
using test_support::WindowSize;
using test_support::WindowSizeName;

class GameLoadingTest : public MenuWindowTest, public ::testing::WithParamInterface<WindowSize> {};

TEST_P(GameLoadingTest, AngryBowlIsNamedFromThePressUntilItsStageShows) {
  StartGame({}, GetParam().Width, GetParam().Height);
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20));
  ClickText("Not Now", 15);
  ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));
  ClickText("Mini-Games");
  ClickNamed("AngryBowlButton");  // the press: Click steps 3 frames after the button goes up
  const auto pressed = std::chrono::steady_clock::now();
  float seconds = 3 * FrameSeconds;
  double loadWallSeconds = 0;
  bool isSaved = false;
  // Every frame until the first stage shows without the black: the black carries the name.
  while (seconds < 4) {
    const bool wasMenu = IsOnScene("MainMenu");
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunFor(FrameSeconds));
    seconds += FrameSeconds;
    if (wasMenu && IsOnScene("AngryBowl")) {
      loadWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    }
    if (ShownWidget("BlackOverlay") == nullptr && IsOnScene("AngryBowl")) break;
    if (ShownWidget("BlackOverlay") != nullptr && ShownWidget("BlackOverlayImage") != nullptr) {
      EXPECT_NE(FindText("Angry Bowl"), nullptr) << "black without the game's name " << seconds << " s after the press";
    }
    if (!isSaved && seconds >= 0.3f) {
      SaveScreenshotIfAsked("angrybowl_0.3s_after_button_" + WindowSizeName(GetParam()) + ".png");
      isSaved = true;
    }
  }
  EXPECT_TRUE(IsOnScene("AngryBowl"));
  EXPECT_NE(FindText("Plank Bridge"), nullptr) << "the first stage is not named";
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
  std::printf("AngryBowl: scene built in %.2f s of wall time; %.2f s from the press to the stage\n", loadWallSeconds,
              total);
}

INSTANTIATE_TEST_SUITE_P(Screens, GameLoadingTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{720, 1280}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return WindowSizeName(info.param); });
