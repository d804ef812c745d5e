// A new player's first seconds, in landscape and portrait: the game's name from the first frames
// of the start-up screen, and a data folder that cannot be written: the menu comes at once and
// says so. With SIXTYFEET_SCREENSHOT_DIR set the moments are saved, with the achievements screen.
#include <algorithm>
#include <string>

#include "engine/storage.h"
#include "engine/ui/text_widget.h"
#include "menu_window_fixture.h"
#include "services/games_service.h"
#include "session/gpgs_ids.h"

using menu_window_test::MenuWindowTest;

using menu_window_test::Screen;
using menu_window_test::SizeName;

class FirstStartTest : public MenuWindowTest, public ::testing::WithParamInterface<Screen> {
protected:
  void Start() { StartGame({}, GetParam().Width, GetParam().Height); }
  void Save(const std::string& name) { SaveScreenshotIfAsked(name + "_" + SizeName(GetParam()) + ".png"); }
};

TEST_P(FirstStartTest, StartUpShowsTheNameFromTheFirstFrames) {
  Start();
  RunFor(0.3f);
  EXPECT_NE(FindText("Sixty Feet"), nullptr) << "the start-up screen is blank";
  Save("startup_0.3s");
}

// Root may write anywhere, so the folder is one that cannot even be made.
TEST_P(FirstStartTest, ReadOnlyDataFolderIsNamedOnTheMainMenuAtOnce) {
  const std::string folder = "/proc/sixtyfeet-cannot-write-here";
  engine::Storage::SetDataFolder(folder);
  Start();
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 3)) << "start-up waited on the unwritable folder";
  const std::string warning = "Progress cannot be saved: " + folder + " cannot be written.";
  EXPECT_TRUE(WaitForText(warning, 2)) << "no word of the unwritable folder";
  ClickText("Not Now", 5);
  RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 3);
  RunFor(0.3f);
  Save("main_menu_read_only_folder");

  // The line stands on screen with room between it and the page box, and the box, moved down
  // for it, stays clear of the small buttons along the bottom.
  const engine::TextWidget* line = FindText(warning);
  const engine::Widget* box = ShownWidget("MainPageBox");
  const engine::Widget* smallButton = ShownWidget("RateThisGameButton");
  ASSERT_TRUE(line != nullptr && box != nullptr && smallButton != nullptr);
  const engine::Vec2 pivot = line->PivotScreenPosition();
  float inkTop = 1e9f, inkBottom = -1e9f;
  for (const engine::GlyphVertex& v : line->Layout().Vertices) {
    inkTop = std::min(inkTop, pivot.y + v.Position.y);
    inkBottom = std::max(inkBottom, pivot.y + v.Position.y);
  }
  ASSERT_LT(inkTop, inkBottom) << "the line was not laid out";
  const float gap = 12 * line->PixelsPerUnit();  // a dozen units: more than a hairline
  EXPECT_GE(inkTop, gap / 2) << "the line touches the top of the screen";
  EXPECT_LE(inkBottom + gap, box->ScreenRect().Y) << "the line touches the page box";
  EXPECT_LE(box->ScreenRect().Bottom(), smallButton->ScreenRect().Y) << "the box runs into the small buttons";
}

TEST_P(FirstStartTest, AchievementsScreenPicture) {
  if (test_support::ScreenshotFolder().empty()) GTEST_SKIP() << "set SIXTYFEET_SCREENSHOT_DIR to save pictures";
  Start();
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
  RunFor(0.5f);
  Save("achievements");
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartTest, ::testing::Values(Screen{1280, 720}, Screen{720, 1280}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return SizeName(info.param); });
