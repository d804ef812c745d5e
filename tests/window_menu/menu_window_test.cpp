#include <string>

#include "engine/ui/text_widget.h"
#include "menu_window_fixture.h"

using menu_window_test::MenuWindowTest;

namespace {
constexpr float WindowWidth = 1280;
constexpr float WindowHeight = 720;
}  // namespace

class MainMenuWindowTest : public MenuWindowTest {
protected:
  // The record text with this object name shows `expected` inside the window.
  void ExpectShownText(const std::string& name, const std::string& expected) {
    auto* text = dynamic_cast<engine::TextWidget*>(ShownWidget(name));
    ASSERT_NE(text, nullptr) << name << " is not on screen";
    EXPECT_EQ(text->Text, expected) << name;
    const engine::UiRect rect = text->ScreenRect();
    EXPECT_TRUE(rect.X >= 0 && rect.Y >= 0 && rect.Right() <= WindowWidth && rect.Bottom() <= WindowHeight)
        << name << " lies outside the window";
  }
};

// The first start asks for a games-service profile over the main menu; "Not Now" closes it.
TEST_F(MainMenuWindowTest, SignInPromptClosesWithNotNow) {
  StartGame();
  ClickText("Not Now", 15);
  EXPECT_TRUE(RunUntil([&] { return FindText("Not Now") == nullptr; }, 2));
}

// From the start-up screen into a ten-pin game alone and back out through the pause menu: its
// quit asks first, "Cancel" keeps the game, "Quit" brings the main menu back.
TEST_F(MainMenuWindowTest, PlaysTenPinAloneAndQuitsThroughThePauseMenu) {
  StartAtMainMenu();
  ClickText("Ten-Pin Bowling");
  ClickText("Single Player");
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("TenPin"); }, 5)) << "the ten-pin game did not start";

  // The scene's first frame shows the in-play buttons before the ball is set up; the player
  // can pause once the button stays.
  ASSERT_TRUE(WaitForSteadilyShown("PauseButton", 0.25f, 15));
  ClickNamed("PauseButton");
  ClickNamed("PauseMenuQuitButton");
  ASSERT_TRUE(WaitForText("Quit to the main menu?", 2));
  EXPECT_EQ(ShownWidget("PauseMenuMainPage"), nullptr) << "the question replaces the pause menu";
  ClickNamed("PauseMenuQuitConfirmationPageCancelButton");
  EXPECT_TRUE(IsOnScene("TenPin"));
  ASSERT_TRUE(WaitForShown("PauseMenuMainPage", 2)) << "Cancel should go back to the pause menu";

  ClickNamed("PauseMenuQuitButton");
  ClickNamed("PauseMenuQuitConfirmationPageQuitButton");
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 5)) << "Quit did not leave the game";
  // The profile was declined at the start, so the menu does not offer it again: the main page
  // is what the player sees.
  EXPECT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));
  EXPECT_EQ(FindText("Not Now"), nullptr);
  EXPECT_TRUE(ShownWidget("MainPage") != nullptr);
  EXPECT_TRUE(FindText("Ten-Pin Bowling") != nullptr);
}

// A fresh data folder: no best scores yet, no stages cleared, every daily event open.
TEST_F(MainMenuWindowTest, FreshRecordsShowOnTheirPages) {
  StartAtMainMenu();
  ClickText("Ten-Pin Bowling");
  ExpectShownText("TenPinGameTodaysBestScoreValueText", "-");
  ExpectShownText("TenPinGameAllTimeBestScoreValueText", "-");
  ExpectShownText("TenPinGamePerfectGamesValueText", "0");
  ClickText("Daily Events");
  ExpectShownText("TenPinGameDailyTournamentStatusText", "Eligible. Enter now!");
  ExpectShownText("TenPinGameDailySeriesStatusText", "Eligible. Enter now!");
  ClickNamed("TenPinGameDailyEventsPageBackButton");
  ClickNamed("TenPinGamePageBackButton");

  ClickText("Hundred-Pin Bowling");
  ExpectShownText("HundredPinGameTodaysBestScoreValueText", "-");
  ExpectShownText("HundredPinGameAllTimeBestScoreValueText", "-");
  ExpectShownText("HundredPinGameDailySeriesStatusText", "Eligible. Enter now!");
  ClickNamed("HundredPinGamePageBackButton");

  ClickText("Mini-Games");
  ExpectShownText("AngryBowlStagesClearedValueText", "0/30");
  ExpectShownText("SplitsChallengeStagesClearedValueText", "0/10");
}
