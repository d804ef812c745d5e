// Pictures of the tracking card for people to judge at a glance: with SIXTYFEET_SCREENSHOT_DIR
// set, chosen releases are bowled until the card reads a strike (or, in hundred-pin, the first
// ball) and a missed spare, on two ten-pin oil patterns and the hundred-pin lane, in a portrait
// and a landscape phone window; each card is also held clear of the scoreboard and the pins.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "control/bowl_camera.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "gameplay/game_play_scene_manager.h"
#include "gameplay/shot_tracking_card.h"
#include "lane/lane_shot.h"
#include "lane/pin.h"
#include "lane/pins_manager.h"
#include "scoring/players_manager.h"
#include "records/player_setting.h"
#include "scoring/scoreboard.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

namespace {

class TrackingCardPictures : public test_support::GameWindowTest {
protected:
  void SetUp() override {
    if (test_support::ScreenshotFolder().empty()) GTEST_SKIP() << "set SIXTYFEET_SCREENSHOT_DIR to save pictures";
    GameWindowTest::SetUp();
  }

  GamePlaySceneManager& Controller() { return *test_support::ActiveBowlingController(); }

  // The card on screen and clear of the scoreboard and of every standing pin's head as the bowl
  // camera shows it.
  void ExpectCardClear() {
    GamePlaySceneManager& c = Controller();
    const engine::UiRect card = c.ShotTrackingCard->ScreenRect();
    const float width = static_cast<float>(engine::Input::ScreenWidth());
    const float height = static_cast<float>(engine::Input::ScreenHeight());
    EXPECT_GE(card.X, 0);
    EXPECT_LE(card.Right(), width);
    EXPECT_LE(card.Bottom(), height);
    const auto* board = dynamic_cast<const engine::Widget*>(c.Scoreboards[0]->Parent());
    ASSERT_NE(board, nullptr);
    EXPECT_GE(card.Y, board->ScreenRect().Bottom()) << "the card covers the scoreboard";
    if (c.ActiveCamera() != GamePlaySceneManager::ActiveCameraType::Bowl) return;
    for (const auto& pin : c.PinsManager->Pins()) {
      std::optional<engine::Vec3> head = c.BowlCamera->Camera().WorldToScreen(pin->Body().Position(), width, height);
      if (head.has_value() && head->z > 0) {
        EXPECT_FALSE(card.Contains({head->x, head->y})) << "the card covers a pin";
      }
    }
  }

  // Bowls chosen releases until the card has read a strike (in hundred-pin, any first ball) and
  // a missed spare, saving a picture of each: the first ball of a frame goes to the pocket while
  // no strike is pictured, else straight at the head pin, which leaves a wide leave; the second
  // goes straight at the leftmost pin standing, so the others stay.
  void PlayUntilCardsShown(const std::string& scene, int oilPattern, float pocketAim, int width, int height,
                           const std::string& tag) {
    {
      PlayerSetting setting(dataFolder);
      setting.TenPinAlleyPreferredOilPatternIndex = oilPattern;
      setting.BallHookRatings = {8, 8};  // the ball sixtyfeet-tool lane shot rolls
      setting.Save();
    }
    AppOptions options;
    options.Scene = scene;
    options.Mode = GameMode::SinglePlayer;
    options.SceneGiven = true;
    StartGame(options, width, height);
    ASSERT_NE(test_support::ActiveBowlingController(), nullptr);
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());

    const bool hundred = scene == "HundredPin";
    bool firstSaved = false;
    bool missedSaved = false;
    for (int ball = 0; ball < 12 && !(firstSaved && missedSaved); ++ball) {
      GamePlaySceneManager& c = Controller();
      ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::ReadyToBowl && c.AreControlsUsable() &&
                                        !c.BowlCamera->IsBowled(); },
                           30));
      const bool fullRack = c.PlayersManager->CurrentPlayer()->CurrentShotType() == ShotType::StrikeShot;
      BowlerRelease bowler;
      if (fullRack && !firstSaved) {
        bowler.StanceX = -0.25f;
        bowler.AimDegrees = pocketAim;
        bowler.SpinSetting = 30;
      } else if (!fullRack) {
        float left = 1;
        const auto& pins = c.PinsManager->Pins();
        for (std::size_t i = 0; i < pins.size(); ++i) {
          if (pins[i]->IsEnabled() && !c.PinsManager->IsPinFallen(static_cast<int>(i))) {
            left = std::min(left, pins[i]->Body().Position().x);
          }
        }
        // A ball whose middle is past this hangs over the gutter at the foul line.
        bowler.StanceX = std::max(left, -0.38f);
      }
      const LaneRelease release = MakeRelease(bowler);
      const std::size_t before = c.TrackedShots().size();
      c.BowlCamera->Bowl(release.Position, release.Rotation, release.Velocity, release.Torque);
      ASSERT_TRUE(RunUntil([&] { return c.TrackedShots().size() > before; }, 30));
      const std::string heading = c.ShotTrackingCard->Heading().Text;
      std::printf("%s ball %d: \"%s\", %zu pins\n", tag.c_str(), ball + 1, heading.c_str(),
                  c.TrackedShots().back().Fallen.size());
      const bool first = !firstSaved && fullRack && (hundred || heading == "Strike");
      const bool missed = !missedSaved && heading == "Missed Spare";
      if (!first && !missed) continue;
      ASSERT_TRUE(c.ShotTrackingCard->IsActiveSelf());
      ExpectCardClear();
      platform->DrawNextFrame();
      RunFor(FrameSeconds);
      SaveScreenshotIfAsked("card_" + tag + (first ? "_first_ball.png" : "_missed_spare.png"));
      (first ? firstSaved : missedSaved) = true;
    }
    EXPECT_TRUE(firstSaved) << "no strike";
    EXPECT_TRUE(missedSaved) << "no missed spare";
    TearDown();
    SetUp();
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

TEST_F(TrackingCardPictures, TenPinOnTwoPatternsAndHundredPinInBothOrientations) {
  struct Size {
    int Width, Height;
    const char* Name;
  };
  for (const Size& size : {Size{720, 1280, "portrait"}, Size{1280, 720, "landscape"}}) {
    SCOPED_TRACE(size.Name);
    // The pocket aims found with sixtyfeet-tool lane shot for each pattern.
    PlayUntilCardsShown("TenPin", 0, 2.6f, size.Width, size.Height, std::string("tenpin_house_") + size.Name);
    PlayUntilCardsShown("TenPin", 2, 3.0f, size.Width, size.Height, std::string("tenpin_pattern2_") + size.Name);
    PlayUntilCardsShown("HundredPin", 0, 2.6f, size.Width, size.Height, std::string("hundredpin_") + size.Name);
  }
}

}  // namespace
