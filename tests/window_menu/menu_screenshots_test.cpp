// Pictures of the menu for people to look at: with SIXTYFEET_SCREENSHOT_DIR set, saves the main
// page, the daily events, the ball page and the achievements screen; skipped otherwise.
#include <cstdlib>

#include "menu_window_fixture.h"
#include "services/games_service.h"
#include "session/gpgs_ids.h"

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

// Signed in with the offered profile and with a little progress, so the screen shows unlocked,
// stepped and locked achievements side by side.
TEST_F(MenuScreenshots, SavesTheAchievementsScreen) {
  StartGame();
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20));
  ClickNamed("SignInScreenSignInButton", 15);
  ASSERT_TRUE(RunUntil([&] { return services::GamesService::Instance().IsSignedIn(); }, 2));
  services::IGamesService& games = services::GamesService::Instance();
  games.UnlockAchievement(GPGSIds::achievement_strike);
  games.UnlockAchievement(GPGSIds::achievement_double);
  for (int i = 0; i < 3; ++i) games.IncrementAchievement(GPGSIds::achievement_bowling_for_fun, 1, nullptr);
  ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));

  ClickText("Achievements");
  ASSERT_TRUE(WaitForShown("AchievementsScreen", 2));
  SaveAfterSettling("achievements.png");
}
