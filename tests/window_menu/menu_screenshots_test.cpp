// Pictures of the menu for people to look at: with SIXTYFEET_SCREENSHOT_DIR set, saves the main
// page, the daily events and the ball page; skipped otherwise (the achievements screen is taken
// by the first-start test in both orientations).
#include <cstdlib>

#include "menu_window_fixture.h"
#include "records/game_in_progress.h"
#include "records/score_history.h"
#include "services/tracked_ball_store.h"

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

// The shot tracking pages: the customise page of units and the card's switch, and the player's
// averages from balls a headless ten-pin game measured (seed 7, House pattern).
TEST_F(MenuScreenshots, SavesTheShotTrackingPages) {
  services::TrackedBallStore store(dataFolder / services::TrackedBallStore::FileName);
  struct Measured {
    bool FullRack, Strike;
    float EntryAngle, BoardAtPins, SpeedRelease;
  };
  for (const Measured& m : {Measured{true, true, 2.0f, 17.38f, 8.394f}, {true, false, 1.85f, 16.66f, 8.534f},
                            {false, false, -1.22f, 3.17f, 7.909f}, {true, true, 1.93f, 17.41f, 8.47f},
                            {true, true, 1.9f, 17.32f, 8.451f}, {true, false, 1.77f, 16.66f, 8.582f},
                            {true, false, 1.93f, 17.32f, 8.552f}, {true, true, 1.89f, 17.6f, 8.496f},
                            {true, false, 1.89f, 17.91f, 8.525f}}) {
    services::TrackedBall ball;
    ball.FullRack = m.FullRack;
    ball.Strike = m.Strike;
    ball.HitPins = true;
    ball.EntryAngle = m.EntryAngle;
    ball.BoardAtPins = m.BoardAtPins;
    ball.SpeedRelease = m.SpeedRelease;
    store.Add("Player", ball);
  }
  std::string error;
  ASSERT_TRUE(services::TrackedBallStore::Write(store.Path(), store.Encode(), false, error)) << error;

  StartGame();
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20));
  ClickNamed("SignInScreenSignInButton", 15);
  ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));
  ClickText("Ten-Pin Bowling");
  SaveAfterSettling("tenpin_page.png");
  ClickNamed("TenPinGameShotStatisticsButton");
  SaveAfterSettling("shot_statistics.png");
  ClickNamed("ShotStatisticsPageBackButton");
  ClickNamed("TenPinGamePageBackButton");
  ClickText("Customize");
  SaveAfterSettling("customize_page.png");
  ClickNamed("CustomizeShotTrackingButton");
  SaveAfterSettling("customize_shot_tracking.png");
}

// The pictures of the player's bowling on the statistics page, with no tracked ball, with a
// few and with a full store, in both orientations; the large view of each picture too.
struct ShotPicturesCase {
  int Width, Height, Balls;
};

class ShotPicturesScreenshots : public MenuScreenshots, public ::testing::WithParamInterface<ShotPicturesCase> {};

TEST_P(ShotPicturesScreenshots, SavesThePicturesOfThePlayersBowling) {
  const ShotPicturesCase c = GetParam();
  services::TrackedBallStore store(dataFolder / services::TrackedBallStore::FileName);
  ScoreHistory history(dataFolder);
  unsigned state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<float>((state >> 8) & 0xFFFF) / 65535.0f;
  };
  for (int i = 0; i < c.Balls; ++i) {
    services::TrackedBall ball;
    ball.HitPins = true;
    ball.FullRack = true;
    ball.EntryAngle = 1 + 6 * next();
    ball.BoardAtPins = 14.5f + 6 * next();
    const bool inPocket = ball.BoardAtPins > 16.5f && ball.BoardAtPins < 18.5f;
    ball.Strike = inPocket && next() < 0.25f + 0.1f * ball.EntryAngle;
    ball.SpeedRelease = 7.5f + next();
    store.Add("Player", ball);
    history.Add(150 + static_cast<int>(100 * next()));
  }
  std::string error;
  ASSERT_TRUE(services::TrackedBallStore::Write(store.Path(), store.Encode(), false, error)) << error;
  ASSERT_TRUE(history.Save());

  StartGame({}, c.Width, c.Height);
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20));
  ClickNamed("SignInScreenSignInButton", 15);
  ASSERT_TRUE(RunUntil([&] { return ShownWidget("BlackOverlay") == nullptr; }, 5));
  ClickText("Ten-Pin Bowling");
  ClickNamed("TenPinGameShotStatisticsButton");
  const std::string stem =
      "shot_pictures_" + std::to_string(c.Balls) + "_" + std::to_string(c.Width) + "x" + std::to_string(c.Height);
  SaveAfterSettling(stem + ".png");
  for (int i = 0; i < 3; ++i) {
    ClickNamed("ShotStatisticsPagePicture" + std::to_string(i));
    ASSERT_TRUE(WaitForShown("ShotPicturePage"));
    SaveAfterSettling(stem + "_large" + std::to_string(i) + ".png");
    ClickNamed("ShotPicturePageBackButton");
    ASSERT_TRUE(WaitForShown("ShotStatisticsPage"));
  }
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, ShotPicturesScreenshots,
                         ::testing::Values(ShotPicturesCase{1280, 720, 0}, ShotPicturesCase{1280, 720, 5},
                                           ShotPicturesCase{1280, 720, 200}, ShotPicturesCase{720, 1280, 0},
                                           ShotPicturesCase{720, 1280, 5}, ShotPicturesCase{720, 1280, 200}));

// The offer of a game left unfinished, over the main page, in both orientations.
class ContinueOfferScreenshots : public MenuScreenshots, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ContinueOfferScreenshots, SavesTheContinueOffer) {
  GameInProgress game;
  game.Mode = GameMode::VersusAI;
  game.Difficulty = AIDifficulty::Professional;
  game.Balls = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7}};
  game.OpponentBallMaterials = {"", ""};
  game.FrameNumber = 6;
  game.Score = 87;
  ASSERT_TRUE(game.Save(dataFolder));
  StartGame({}, GetParam().first, GetParam().second);
  ASSERT_TRUE(RunUntil([&] { return IsOnScene("MainMenu"); }, 20));
  ClickText("Not Now", 15);
  ASSERT_TRUE(WaitForText("Continue your game \xE2\x80\x94 frame 6, 87"));
  SaveAfterSettling("continue_offer_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second) +
                    ".png");
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, ContinueOfferScreenshots,
                         ::testing::Values(std::pair{1280, 720}, std::pair{720, 1280}));
