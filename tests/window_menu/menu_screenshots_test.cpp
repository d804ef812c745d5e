// Pictures of the menu for people to look at: with SIXTYFEET_SCREENSHOT_DIR set, saves the main
// page, the daily events and the ball page; skipped otherwise (the achievements screen is taken
// by the first-start test in both orientations).
#include <cstdlib>

#include "menu_window_fixture.h"

using menu_window_test::MenuWindowTest;

class MenuScreenshots : public MenuWindowTest {
protected:
  void SetUp() override {
    if (test_support::ScreenshotFolder().empty()) GTEST_SKIP() << "set SIXTYFEET_SCREENSHOT_DIR to save pictures";
    MenuWindowTest::SetUp();
  }

  // Lets the page's fades and previews come to rest before the picture.
  void SaveAfterSettling(const std::string& fileName) {
    RunFor(0.5f);
    SaveScreenshotIfAsked(fileName);
  }
};

TEST_F(MenuScreenshots, SavesTheMenuPages) {
  StartAtMainMenu();
  SaveAfterSettling("main_menu.png");

  ClickText("Ten-Pin Bowling");
  ClickText("Daily Events");
  SaveAfterSettling("tenpin_page_daily_events.png");
  ClickNamed("TenPinGameDailyEventsPageBackButton");
  ClickNamed("TenPinGamePageBackButton");

  ClickText("Customize");
  ClickText("Ball");
  SaveAfterSettling("customize_ball.png");
}
