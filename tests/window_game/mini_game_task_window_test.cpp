// What a new player meets first in the two mini-games, in landscape and portrait, driven through
// SDL's queue: AngryBowl's first stage named, with its hint while aiming, and cleared by straight
// swings from the stance the game starts at; Splits Challenge's first leave named and drawn.
// With SIXTYFEET_SCREENSHOT_DIR set the screens are saved.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/text_widget.h"
#include "minigames/angry_bowl_scene_manager.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/pin_diagram.h"
#include "minigames/splits_challenge_scene_manager.h"
#include "session/game_manager.h"
#include "rules/bowl_limits.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;
using test_support::WindowSize;
using test_support::WindowSizeName;

class MiniGameTaskTest : public GameWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
  void Start(const std::string& scene) {
    AppOptions options;
    options.Scene = scene;
    options.SceneGiven = true;
    StartGame(options, GetParam().Width, GetParam().Height);
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
    ASSERT_TRUE(RunUntil([&] { return Controller() != nullptr && !Controller()->IsPaused() &&
                                      Controller()->CurrentPhase() == MiniGameSceneManager::Phase::ReadyToBowl; }, 5));
    RunFor(0.2f);
  }

  MiniGameSceneManager* Controller() { return dynamic_cast<MiniGameSceneManager*>(GameManager::Instance().ActiveSceneManager); }
  static bool IsShown(const engine::GameObject* o) { return o != nullptr && o->IsActiveInHierarchy(); }

  void SavePicture(const std::string& name) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(name + "_" + WindowSizeName(GetParam()) + ".png");
  }

  // Down on the ball, a short backswing and a push straight up the screen at the pace of the
  // speed (the ball follows the finger 2.25 m per screen height, the long side on a turned screen).
  void SwingStraight(float speed) {
    using engine::Vec2;
    MiniGameBowlCamera& controls = *Controller()->BowlCamera;
    const float w = static_cast<float>(engine::Input::ScreenWidth()), h = static_cast<float>(engine::Input::ScreenHeight());
    const std::optional<engine::Vec3> p = controls.Camera().WorldToScreen(controls.BallBowlPosition, w, h);
    ASSERT_TRUE(p.has_value()) << "the ball is off screen";
    const Vec2 ball{p->x, p->y};
    ASSERT_EQ(controls.ControlModeAt(ball), BowlCameraControlMode::Bowl) << "the ball is not under the finger";
    std::vector<Vec2> path(6, ball);
    const Vec2 low = ball + Vec2{0, 0.1f * h};
    for (int i = 1; i <= 15; ++i) path.push_back(ball + (low - ball) * (static_cast<float>(i) / 15));
    const float step = speed / SwingMetresPerScreenHeight * DragScreenFor(w, h).Height * FrameSeconds;
    for (Vec2 at = low; at.y - step > 0.03f * h;) {
      at.y -= step;
      path.push_back(at);
    }
    Drag(path);
    // The controls read a window's finger a little behind its events: the lift is theirs a frame
    // or two later.
    RunUntil([&] { return Controller()->BowlCamera->IsBowled(); }, 0.1f);
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

TEST_P(MiniGameTaskTest, AngryBowlFirstStageIsNamedHintedAndFallsToStraightBalls) {
  Start("AngryBowl");
  MiniGameSceneManager& c = *Controller();
  ASSERT_TRUE(IsShown(c.StageNameText));
  EXPECT_EQ(c.StageNameText->Text, "Plank Bridge");
  ASSERT_TRUE(IsShown(c.StageHintText)) << "no hint while aiming at the first stage";
  EXPECT_EQ(c.StageHintText->Text, "Knock the legs out");
  SavePicture("angrybowl_stage_01_hint");

  bool cleared = false;
  for (int ball = 1; ball <= 3 && !cleared; ++ball) {
    SwingStraight(8.0f);
    ASSERT_TRUE(c.BowlCamera->IsBowled()) << "the swing did not release ball " << ball;
    RunFor(FrameSeconds);
    EXPECT_FALSE(IsShown(c.StageHintText)) << "the hint stays over the rolling ball";
    ASSERT_TRUE(RunUntil([&] { return IsShown(c.ClearedEffect) || (c.CurrentPhase() == MiniGameSceneManager::Phase::ReadyToBowl &&
                                                                   !c.IsPaused()); }, 14));
    cleared = IsShown(c.ClearedEffect);
  }
  EXPECT_TRUE(cleared) << "three straight balls from the starting stance did not clear the first stage";
}

TEST_P(MiniGameTaskTest, SplitsFirstLeaveIsNamedAndDrawn) {
  Start("SplitsChallenge");
  auto& c = dynamic_cast<SplitsChallenge::SceneManager&>(*Controller());
  ASSERT_TRUE(IsShown(c.StageNameText));
  EXPECT_EQ(c.StageNameText->Text, "2-7") << "the easiest leave comes first";
  EXPECT_TRUE(IsShown(c.LeaveDiagram));
  SavePicture("splits_stage_01_leave");
}

INSTANTIATE_TEST_SUITE_P(Screens, MiniGameTaskTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{720, 1280}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return WindowSizeName(info.param); });
