// AngryBowl on screen: stages 1, 10, 20 and 30 from the bowl and the observe camera, and a
// structure coming down under the built-in bowler's ball. With SIXTYFEET_SCREENSHOT_DIR set each
// view is saved as a PNG.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "lane/ball.h"
#include "minigames/angry_bowl_autoplay.h"
#include "minigames/angry_bowl_scene_manager.h"
#include "minigames/mini_game_bowl_camera.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;
using test_support::SparseDrawingPlatform;

class AngryBowlScreenTest : public GameWindowTest {
protected:
  void Start() {
    AppOptions options;
    options.Scene = "AngryBowl";
    options.SceneGiven = true;
    StartGame(options, 720, 1280);  // a portrait phone
    ASSERT_NE(Controller(), nullptr) << "no AngryBowl controller in the scene";
    platform = std::make_unique<SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
  }

  AngryBowl::SceneManager* Controller() {
    return dynamic_cast<AngryBowl::SceneManager*>(GameManager::Instance().ActiveSceneManager);
  }

  int StandingPins() {
    const AngryBowl::Stage& stage = *Controller()->Stages.at(static_cast<std::size_t>(Controller()->CurrentStageIndex()));
    int standing = 0;
    for (const Pin* pin : stage.Pins) standing += AngryBowl::UpTiltDegrees(pin->Body().Rotation()) < 15 ? 1 : 0;
    return standing;
  }

  void SavePicture(const std::string& fileName) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(fileName);
  }

  std::unique_ptr<SparseDrawingPlatform> platform;
};

TEST_F(AngryBowlScreenTest, StagesFromBothCamerasAndAStructureComingDown) {
  Start();
  AngryBowl::SceneManager& c = *Controller();
  ASSERT_EQ(c.Stages.size(), 30u);
  ASSERT_TRUE(RunUntil([&] { return !c.IsPaused() && c.State() == AngryBowl::SceneManagerState::ReadyToBowl; }, 5));
  EXPECT_NE(FindText("1/30"), nullptr);
  EXPECT_NE(FindText("10"), nullptr) << "the balls left";

  for (int stage : {1, 10, 20, 30}) {
    c.JumpToStage(stage - 1);
    RunFor(0.5f);
    EXPECT_NE(FindText(std::to_string(stage) + "/30"), nullptr);
    EXPECT_EQ(StandingPins(), static_cast<int>(c.Stages[static_cast<std::size_t>(stage - 1)]->Pins.size()))
        << "stage " << stage << " lost a pin on its own";
    char name[64];
    std::snprintf(name, sizeof name, "stage_%02d_bowl.png", stage);
    SavePicture(name);
    c.OnChangeViewButtonClicked();
    EXPECT_EQ(c.ActiveCamera(), MiniGameSceneManager::ActiveCameraType::Observe);
    std::snprintf(name, sizeof name, "stage_%02d_observe.png", stage);
    SavePicture(name);
    c.OnChangeViewButtonClicked();
  }

  // The built-in bowler's first ball at stage 10, seen from above as it lands.
  c.JumpToStage(9);
  auto& bot = ActiveScene()->Root().AddChild<AngryBowl::AutoplayPlayer>(c, 7u, AngryBowl::LoadSolutions(),
                                                                     AngryBowl::LoadGameData()->Stages);
  ActiveScene()->AddFrameStartCallback([&bot](float dt) { bot.OnFrameStart(dt); });
  const int before = StandingPins();
  ASSERT_TRUE(RunUntil([&] { return c.State() == AngryBowl::SceneManagerState::Bowled; }, 5)) << "no ball was bowled";
  c.OnChangeViewButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return c.Ball->Body().Position().z > 18.3f || c.IsPaused(); }, 6));
  RunFor(0.45f);
  SavePicture("stage_10_collapse.png");
  ASSERT_TRUE(RunUntil([&] { return c.CurrentStageIndex() != 9 || StandingPins() < before; }, 8))
      << "the ball brought nothing down";
}
