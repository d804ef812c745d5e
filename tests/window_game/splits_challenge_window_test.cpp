// The Splits Challenge on screen: three leaves from the bowl camera (the last with the oil
// pattern painted on the lane), and the observe camera on a split the built-in bowler converts.
// With SIXTYFEET_SCREENSHOT_DIR set each view is saved as a PNG.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "lane/pin.h"
#include "minigames/pin_diagram.h"
#include "engine/scene.h"
#include "engine/ui/text_widget.h"
#include "lane/ball.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/splits_autoplay.h"
#include "minigames/splits_challenge_scene_manager.h"
#include "minigames/stage_solver.h"
#include "records/player_setting.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;
using test_support::SparseDrawingPlatform;
using SplitsChallenge::SceneManagerState;

class SplitsChallengeScreenTest : public GameWindowTest {
protected:
  void Start() {
    AppOptions options;
    options.Scene = "SplitsChallenge";
    options.SceneGiven = true;
    StartGame(options, 720, 1280);  // a portrait phone
    ASSERT_NE(Controller(), nullptr) << "no SplitsChallenge controller in the scene";
    platform = std::make_unique<SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
    WaitForAim();
  }
  void WaitForAim() {
    ASSERT_TRUE(RunUntil([&] { return Controller() != nullptr && !Controller()->IsPaused() &&
                                      Controller()->State() == SceneManagerState::ReadyToBowl; }, 5));
  }

  SplitsChallenge::SceneManager* Controller() {
    return dynamic_cast<SplitsChallenge::SceneManager*>(GameManager::Instance().ActiveSceneManager);
  }

  void SavePicture(const std::string& fileName) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(fileName);
  }

  std::unique_ptr<SparseDrawingPlatform> platform;
};

TEST_F(SplitsChallengeScreenTest, LeavesFromTheBowlCameraAndAConvertedSplitFromAbove) {
  Start();
  SplitsChallenge::SceneManager* c = Controller();
  ASSERT_EQ(c->Stages.size(), 10u);
  EXPECT_NE(FindText("1/10"), nullptr);
  SavePicture("stage_01_bowl.png");
  c->JumpToStage(4);
  RunFor(0.3f);
  EXPECT_NE(FindText("5/10"), nullptr);
  SavePicture("stage_05_bowl.png");

  // The lane painted with the player's pattern, on the last leave.
  GameManager::Instance().PlayerSetting().IsVisualizeTenPinAlleyOilPattern = true;
  GameManager::Instance().PlayerSetting().TenPinAlleyPreferredOilPatternIndex = 1;
  GameManager::Instance().StartSplitsChallengeGame();
  WaitForAim();
  c = Controller();
  c->JumpToStage(9);
  RunFor(0.3f);
  EXPECT_NE(FindText("10/10"), nullptr);
  EXPECT_NE(FindText(GameManager::Instance().OilMaps[1]->FakeName + " Oil Pattern"), nullptr);
  SavePicture("stage_10_bowl_oil_pattern.png");

  // The built-in bowler at the first leave (the 2-7) until it converts it, watched from above.
  GameManager::Instance().PlayerSetting().IsVisualizeTenPinAlleyOilPattern = false;
  GameManager::Instance().PlayerSetting().TenPinAlleyPreferredOilPatternIndex = 0;
  GameManager::Instance().StartSplitsChallengeGame();
  WaitForAim();
  c = Controller();
  auto& bot = ActiveScene()->Root().AddChild<SplitsChallenge::AutoplayPlayer>(
      *c, 11u, AngryBowl::LoadSolutions("stages/splits/solutions.json"));
  ActiveScene()->AddFrameStartCallback([&bot](float dt) { bot.OnFrameStart(dt); });
  bool converted = false;
  for (int ball = 0; ball < 8 && !converted; ++ball) {
    ASSERT_TRUE(RunUntil([&] { return c->State() == SceneManagerState::Bowled; }, 6)) << "no ball was bowled";
    if (c->ActiveCamera() != MiniGameSceneManager::ActiveCameraType::Observe) c->OnChangeViewButtonClicked();
    ASSERT_TRUE(RunUntil([&] { return c->State() == SceneManagerState::ReadyToBowl || c->ClearedEffect->IsActiveInHierarchy(); }, 16));
    converted = c->ClearedEffect->IsActiveInHierarchy();
  }
  ASSERT_TRUE(converted) << "eight balls of the solver's release never converted the 2-7";
  RunFor(0.5f);
  SavePicture("stage_01_converted_observe.png");
}

// What a new player needs to see of a stage in portrait: the leave's name, a diagram of the pins
// that stand, the pins themselves big enough to pick out (40 px tall at least, the back pin too),
// and after a ball a line saying how it went.
TEST_F(SplitsChallengeScreenTest, LeaveIsNamedDrawnAndBigEnoughToSee) {
  Start();
  SplitsChallenge::SceneManager* c = Controller();
  // The first stage is the easiest leave, the 2-7.
  EXPECT_NE(FindText("2-7"), nullptr) << "the leave is not named";
  ASSERT_NE(c->LeaveDiagram, nullptr);
  for (int pin = 1; pin <= 10; ++pin) {
    EXPECT_EQ(c->LeaveDiagram->IsDrawnStanding(pin), pin == 2 || pin == 7) << "pin " << pin << " in the diagram";
  }
  const engine::Camera* view = test_support::ChildCamera(*c->BowlCamera);
  ASSERT_NE(view, nullptr);
  const float w = static_cast<float>(engine::Input::ScreenWidth()), h = static_cast<float>(engine::Input::ScreenHeight());
  for (const Pin* pin : c->Stages[0]->Pins) {
    const engine::Vec3 base = pin->Body().Position();
    const auto bottom = view->WorldToScreen(base, w, h);
    const auto top = view->WorldToScreen(base + engine::Vec3{0, 0.38f, 0}, w, h);
    ASSERT_TRUE(bottom && top);
    EXPECT_GE(bottom->y - top->y, 40.0f) << "a pin of the leave is " << bottom->y - top->y << " px tall";
    std::printf("pin at z %.2f m: %.1f px tall at %.0fx%.0f\n", base.z, bottom->y - top->y, w, h);
  }
  SavePicture("splits_stage_01_leave_720x1280.png");

  // After a ball: the result line (here what a ball that touched nothing leaves).
  EXPECT_EQ(SplitsChallenge::SceneManager::BallResult({3, 10}), "3 and 10 left");
  EXPECT_EQ(SplitsChallenge::SceneManager::BallResult({7}), "7 pin left");
  EXPECT_EQ(SplitsChallenge::SceneManager::BallResult({}), "Converted!");
  c->OnBallBowled();
  c->OnBallSensored();
  ASSERT_TRUE(RunUntil([&] { return c->BallResultText != nullptr && c->BallResultText->IsActiveInHierarchy(); }, 16))
      << "no result line after the ball";
  EXPECT_EQ(c->BallResultText->Text, "2 and 7 left");
  SavePicture("splits_stage_01_result_720x1280.png");
}
