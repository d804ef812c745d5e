// The hundred-pin sweep as the player waits for the next ball in portrait: by the time the
// controls come back the bar has swung up out of the view of the rack.
#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/lane_geometry.h"
#include "lane/sweep.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;

class SweepTimingTest : public GameWindowTest {};

TEST_F(SweepTimingTest, HundredPinSweepIsUpWhenTheControlsShow) {
  AppOptions options;
  options.Scene = "HundredPin";
  options.Mode = GameMode::SinglePlayer;
  options.SceneGiven = true;
  options.Autoplay = true;
  StartGame(options, 720, 1280);
  test_support::SparseDrawingPlatform platform(Game().Window());
  engine::Engine::Instance().SetPlatform(&platform);
  GamePlaySceneManager* c = test_support::ActiveBowlingController();
  ASSERT_TRUE(c != nullptr && c->Sweep != nullptr && c->Sweep->Hinge() != nullptr);
  GameManager::Instance().PlayerSetting().IsReplayEnabled = false;
  auto liftedDegrees = [&] { return c->Sweep->Hinge()->Angle() * 180.0f / 3.14159265f; };
  // Two turns: after each ball the controls come back with the next.
  for (int turn = 0; turn < 2; ++turn) {
    ASSERT_TRUE(RunUntil([&] { return c->State() == GamePlaySceneManagerState::BallSensored; }, 30)) << "no ball reached the pins";
    ASSERT_TRUE(RunUntil([&] { return c->State() == GamePlaySceneManagerState::ReadyToBowl && c->AreControlsUsable(); }, 30));
    const float atControls = liftedDegrees();
    float waited = 0;
    while (liftedDegrees() < lane_geometry::SweepLiftedDegrees - 5 && waited < 10) {
      RunFor(FrameSeconds);
      waited += FrameSeconds;
    }
    std::printf("turn %d: the sweep stood at %.1f degrees when the controls showed; %.2f s more to 85 degrees\n", turn + 1,
                atControls, waited);
    EXPECT_GE(atControls, lane_geometry::SweepLiftedDegrees - 5) << "the sweep still hangs in front of the rack";
  }
}
