// The games service's sign-in as a new player meets it, and typing on a physical keyboard, in
// landscape and portrait: "Not Now" is not asked again on the way back from a game or at the
// next start, while the pages that need a profile still ask; the profile name and the private
// room's name take keys typed through SDL's queue. With SIXTYFEET_SCREENSHOT_DIR set the screens
// are saved.
#include <string>

#include "engine/ui/text_widget.h"
#include "menu_window_fixture.h"
#include "services/games_service.h"

using menu_window_test::MenuWindowTest;

using test_support::WindowSize;
using test_support::WindowSizeName;

class SignInAndTypingTest : public MenuWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
  void Start() { StartGame({}, GetParam().Width, GetParam().Height); }
  void Save(const std::string& name) { SaveScreenshotIfAsked(name + "_" + WindowSizeName(GetParam()) + ".png"); }

  void ReachMainMenu() {
    ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20)) << "the main menu never loaded";
    ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5)) << "the menu stays black";
  }

  bool IsSignInAsked() { return ShownWidget("SignInScreen") != nullptr; }
};

TEST_P(SignInAndTypingTest, NotNowIsRememberedUntilAPageThatNeedsAProfile) {
  Start();
  ReachMainMenu();
  ASSERT_TRUE(RunUntil([&] { return IsSignInAsked(); }, 3)) << "a first start offers sign-in";
  ClickText("Not Now");

  // A game and back: the menu does not ask again.
  ClickText("Ten-Pin Bowling");
  ClickText("Single Player");
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("TenPin"); }, 5));
  ASSERT_TRUE(WaitForSteadilyShown("PauseButton", 0.25f, 15));
  ClickNamed("PauseButton");
  ClickNamed("PauseMenuQuitButton");
  ClickNamed("PauseMenuQuitConfirmationPageQuitButton");
  ReachMainMenu();
  EXPECT_FALSE(RunUntil([&] { return IsSignInAsked(); }, 2)) << "the declined sign-in came back after a game";
  EXPECT_NE(ShownWidget("MainPage"), nullptr);
  Save("main_menu_after_not_now_and_a_game");

  // The next start on the same saves does not ask either.
  CloseGame();
  services::GamesService::SetInstance(nullptr);
  Start();
  ReachMainMenu();
  EXPECT_FALSE(RunUntil([&] { return IsSignInAsked(); }, 2)) << "the declined sign-in came back at the next start";

  // Achievements need a profile: that button still asks, and a typed name signs in.
  ClickNamed("AchievementsButton");
  ASSERT_TRUE(RunUntil([&] { return IsSignInAsked(); }, 2)) << "the achievements button did not ask to sign in";
  TypeText("x");  // the box holds the offered name; the keys edit it
  for (int i = 0; i < 40; ++i) PressKey(SDLK_BACKSPACE);
  TypeText("Ann");
  PressKey(SDLK_BACKSPACE);
  TypeText("a");
  PressKey(SDLK_RETURN);
  ASSERT_TRUE(RunUntil([&] { return !IsSignInAsked(); }, 2)) << "Enter did not sign in";
  EXPECT_TRUE(services::GamesService::Instance().IsSignedIn());
  EXPECT_EQ(services::GamesService::Instance().SignedInPlayerName(), "Ana");
}

// The private room's name from the keyboard: letters come out as the keypad's capitals, what the
// keypad lacks is left out, Backspace deletes and Enter confirms. The page is opened as the online
// button leads there once the room service answers; that road is the online tests' to walk.
TEST_P(SignInAndTypingTest, RoomNameTakesThePhysicalKeyboard) {
  Start();
  ReachMainMenu();
  ClickText("Not Now");
  engine::Scene* scene = ActiveScene();
  ASSERT_NE(scene, nullptr);
  engine::GameObject* mainPage = scene->Root().FindDescendant("MainPage");
  engine::GameObject* roomPage = scene->Root().FindDescendant("TenPinGameOnlineVersusPrivateMatchPage");
  ASSERT_TRUE(mainPage != nullptr && roomPage != nullptr);
  mainPage->SetActive(false);
  roomPage->SetActive(true);
  RunFor(2 * FrameSeconds);
  auto* name = dynamic_cast<engine::TextWidget*>(ShownWidget("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText"));
  ASSERT_NE(name, nullptr);

  TypeText("lane 7!x");
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(name->Text, "LANE7");
  EXPECT_EQ(ShownWidget("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText"), nullptr);
  Save("private_room_typed");
  PressKey(SDLK_RETURN);
  // The name goes on to the waiting page (which, with no room service in this test, soon hands
  // back to the mode page).
  EXPECT_TRUE(RunUntil([&] { return !roomPage->IsActiveSelf(); }, 1)) << "Enter did not confirm the name";
  auto* waiting = dynamic_cast<engine::TextWidget*>(
      scene->Root().FindDescendant("TenPinGameOnlineVersusPrivateMatchWaitingPageRoomNameText"));
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(waiting->Text, "LANE7");
}

INSTANTIATE_TEST_SUITE_P(Screens, SignInAndTypingTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{720, 1280}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return WindowSizeName(info.param); });
