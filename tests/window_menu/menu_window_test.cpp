#include "support/game_window_test.h"

using test_support::GameWindowTest;

class MenuWindowTest : public GameWindowTest {};

// The first start asks for a games-service profile over the main menu; "Not Now" closes it.
TEST_F(MenuWindowTest, SignInPromptClosesWithNotNow) {
  StartGame();
  ClickText("Not Now", 15);
  EXPECT_TRUE(RunUntil([&] { return FindText("Not Now") == nullptr; }, 2));
}
