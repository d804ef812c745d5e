// Spin as a player sets it: a drag up a spin band through SDL's queue (by mouse and by finger,
// in landscape and portrait) moves the spin meter, and the ball then thrown by a swing through
// the same queue hooks as `sixtyfeet-tool swipe` says the same strokes on the same screen make
// it: the tracked breakpoint, entry angle and board at the pins agree.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control/bowl_camera.h"
#include "control/swipe_lane.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/text_widget.h"
#include "gameplay/aim_guide.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/lane_shot.h"
#include "records/player_setting.h"
#include "rules/bowl_limits.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

namespace {

using engine::Vec2;

struct SpinCase {
  int Width, Height;
  bool IsTouch;
};

std::string SpinCaseName(const ::testing::TestParamInfo<SpinCase>& info) {
  return std::string(info.param.IsTouch ? "Touch_" : "Mouse_") + std::to_string(info.param.Width) + "x" +
         std::to_string(info.param.Height);
}

class SpinWindowTest : public test_support::GameWindowTest, public ::testing::WithParamInterface<SpinCase> {
protected:
  GamePlaySceneManager& Controller() { return *test_support::ActiveBowlingController(); }
  float W() const { return static_cast<float>(engine::Input::ScreenWidth()); }
  float H() const { return static_cast<float>(engine::Input::ScreenHeight()); }

  // One stroke through SDL's queue, one point a frame; the points and the game time each was
  // pushed at are kept for the tool's run of the same strokes.
  void Stroke(const std::vector<Vec2>& points) {
    std::vector<engine::TimedTouchPoint> played;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto phase = i == 0                   ? test_support::PointerPhase::Down
                         : i + 1 == points.size() ? test_support::PointerPhase::Up
                                                  : test_support::PointerPhase::Move;
      test_support::PushPointerEvent(Game().Window().Handle(), GetParam().IsTouch, phase, points[i],
                                     i > 0 ? points[i] - points[i - 1] : Vec2{}, W(), H());
      played.push_back({clock, points[i]});
      Game().Step(FrameSeconds);
      clock += FrameSeconds;
    }
    strokes.push_back(played);
  }

  static std::vector<Vec2> Line(Vec2 from, Vec2 to, int frames) {
    std::vector<Vec2> path{from, from};
    for (int i = 1; i <= frames; ++i) path.push_back(from + (to - from) * (static_cast<float>(i) / frames));
    return path;
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
  std::vector<std::vector<engine::TimedTouchPoint>> strokes;
  double clock = 0;
};

TEST_P(SpinWindowTest, ADraggedSpinShowsAndHooksAsTheSwipeToolSays) {
  {
    PlayerSetting setting(dataFolder);
    setting.BallHookRatings = {8, 8};
    setting.TenPinAlleyPreferredOilPatternIndex = 0;
    setting.IsReplayEnabled = false;
    setting.Save();
  }
  AppOptions options;
  options.Scene = "TenPin";
  options.Mode = GameMode::SinglePlayer;
  options.SceneGiven = true;
  StartGame(options, GetParam().Width, GetParam().Height);
  platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
  engine::Engine::Instance().SetPlatform(platform.get());
  GamePlaySceneManager& c = Controller();
  ASSERT_TRUE(RunUntil([&] { return c.State() == GamePlaySceneManagerState::ReadyToBowl && c.AreControlsUsable(); }, 20));
  BowlCamera& controls = *c.BowlCamera;
  RunFor(FrameSeconds);
  ASSERT_NE(c.AimGuide, nullptr);
  EXPECT_EQ(c.AimGuide->SpinText().Text, "No spin");

  // Up the right spin band by 0.15 of the long side: 30 degrees.
  const DragScreenSize drag = DragScreenFor(W(), H());
  const float x = 0.94f * W();
  // From the band's lower edge up: the touch-down picks the band, the drag may leave it.
  float y = 0;
  for (float at = H() - 1; at > 0.3f * H(); at -= 2) {
    if (controls.ControlModeAt({x, at}) == BowlCameraControlMode::RightSpin) {
      y = at - 4;
      break;
    }
  }
  ASSERT_GT(y, 0) << "no spin band at the right edge";
  const float dy = 0.15f * drag.Height;
  clock = 0;
  Stroke(Line({x, y}, {x, y - dy}, 12));
  // The controls read a window's finger a little behind its events: the lift is theirs within
  // a few frames.
  RunFor(3 * FrameSeconds);
  clock += 3 * FrameSeconds;
  EXPECT_NEAR(controls.BallBowlRotation.z, 0.15f * SpinDegreesPerScreenHeight, 0.5f);
  EXPECT_EQ(c.AimGuide->SpinText().Text, "\xE2\x97\x80 Spin 30\xC2\xB0") << "the meter shows the hook to the left";
  EXPECT_EQ(c.AimGuide->SpinMeterSide(), -1);
  // The path preview for the new spin comes from the worker within a moment: three seconds of
  // game time and of the real clock, as the window, drawing seldom, steps faster than the clock.
  const auto previewAsked = std::chrono::steady_clock::now();
  for (int frame = 0; c.AimGuide->ShownPreviewDots() < AimGuide::PreviewDots / 2 &&
                      (frame < 180 || std::chrono::steady_clock::now() - previewAsked < std::chrono::seconds(3));
       ++frame) {
    Game().Step(FrameSeconds);
    clock += FrameSeconds;
    if (frame >= 180) std::this_thread::sleep_for(std::chrono::duration<float>(FrameSeconds));
  }
  EXPECT_GE(c.AimGuide->ShownPreviewDots(), AimGuide::PreviewDots / 2) << "no path preview";
  platform->DrawNextFrame();
  Game().Step(FrameSeconds);
  clock += FrameSeconds;
  SaveScreenshotIfAsked("spin_meter_" + SpinCaseName({GetParam(), 0}) + ".png");

  // A straight push up from the ball, about 11 m/s of finger pace (a landscape screen is short:
  // the ball has not caught the finger up when it lifts at the top).
  const auto ballAt = controls.Camera().WorldToScreen(controls.BallBowlPosition, W(), H());
  ASSERT_TRUE(ballAt.has_value());
  const Vec2 ball{ballAt->x, ballAt->y};
  std::vector<Vec2> swing(4, ball);
  const Vec2 low = ball + Vec2{0, 0.04f * drag.Height};
  for (int i = 1; i <= 6; ++i) swing.push_back(ball + (low - ball) * (i / 6.0f));
  const float step = 11.0f / SwingMetresPerScreenHeight * drag.Height * FrameSeconds;
  for (Vec2 p = low; p.y - step > 0.02f * H();) {
    p.y -= step;
    swing.push_back(p);
  }
  Stroke(swing);
  ASSERT_TRUE(RunUntil([&] { return controls.IsBowled(); }, 2)) << "the swing did not throw";
  ASSERT_TRUE(RunUntil([&] { return !c.TrackedShots().empty(); }, 20));
  const ShotFigures window = c.TrackedShots().back().Figures;

  // The same strokes through the tool's rig on the same screen, the release rolled on the lane.
  SwipeLaneOptions rig;
  rig.ScreenWidth = GetParam().Width;
  rig.ScreenHeight = GetParam().Height;
  rig.HookRating = 8;
  rig.TimedTouches = true;
  LaneShotResult tool;
  {
    SwipeLane lane(rig);
    for (const auto& s : strokes) lane.Touches().AddStroke(s);
    ASSERT_TRUE(lane.RunUntilBowled(clock + 1)) << "the tool's rig did not throw the same strokes";
    const BowlAttribute a = lane.Controls().RecordedBowlAttribute();
    EXPECT_NEAR(a.Velocity.Length(), controls.RecordedVelocity.Length(), 0.3f) << "release speed";
    LaneShotSetup setup;
    setup.HookRating = 8;
    setup.Release = {a.Position, a.Rotation, a.Velocity, a.Torque};
    tool = RunLaneShot(setup);
  }
  // A ball rolled straight down one board before it hooks has its farthest-out point anywhere
  // along that straight part: the breakpoint board is held to the hook's own few boards.
  EXPECT_NEAR(window.BreakpointBoard, tool.BreakpointBoard, 4.0f);
  EXPECT_NEAR(window.EntryAngle, tool.EntryAngle, 0.6f);
  EXPECT_NEAR(window.BoardAtPins, tool.BoardAtPins, 1.5f);
  EXPECT_GT(window.PathHookBoards, 3.0f) << "a 30-degree spin did not hook";
  std::printf("spin %s: window bp %.1f entry %.2f pins %.1f; tool bp %.1f entry %.2f pins %.1f\n",
              SpinCaseName({GetParam(), 0}).c_str(), window.BreakpointBoard, window.EntryAngle, window.BoardAtPins,
              tool.BreakpointBoard, tool.EntryAngle, tool.BoardAtPins);
}

INSTANTIATE_TEST_SUITE_P(Drags, SpinWindowTest,
                         ::testing::Values(SpinCase{1280, 720, false}, SpinCase{1280, 720, true},
                                           SpinCase{720, 1280, false}, SpinCase{720, 1280, true}),
                         SpinCaseName);

}  // namespace
