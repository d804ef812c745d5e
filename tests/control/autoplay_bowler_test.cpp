// The autoplay bowler through the real touch path, its pocket shot, and the swipe command.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "control/autoplay_bowler.h"
#include "control/pocket_shot.h"
#include "control/rotation_helpers.h"
#include "control/swipe_lane.h"
#include "lane/lane_shot.h"
#include "support/tool_run.h"

namespace {

struct Swiped {
  bool Released = false;
  BowlAttribute Release;
  engine::Vec3 StanceAtSwing;
  engine::Vec3 AimAtSwing;
};

// Bowls the shot through the controls and reads the settings the moment the swing begins.
Swiped Swipe(const AutoplayShot& shot, std::uint32_t seed, const AutoplayVariation& variation) {
  SwipeLane lane;
  AutoplayBowler bowler(seed, variation);
  bowler.ScriptShot(shot, lane.Controls(), lane.Touches(), 0.1);
  Swiped result;
  while (lane.Controls().ControlMode() != BowlCameraControlMode::Bowl && lane.Time() < 5) lane.RunFrame();
  result.StanceAtSwing = lane.Controls().BallBowlPosition;
  result.AimAtSwing = lane.Controls().BallBowlRotation;
  result.Released = lane.RunUntilBowled(5);
  result.Release = lane.Controls().RecordedBowlAttribute();
  return result;
}

LaneShotResult Roll(const BowlAttribute& a, bool leftHanded = false, bool withoutPins = false) {
  LaneShotSetup setup;
  setup.Release = {a.Position, a.Rotation, a.Velocity, a.Torque};
  setup.LeftHanded = leftHanded;
  setup.WithoutPins = withoutPins;
  return RunLaneShot(setup);
}

TEST(AutoplayBowlerTest, SettingsDragsAndSwingGiveTheAskedShot) {
  for (AutoplayShot shot : {AutoplayShot{0.2f, -3.5f, 30, 8.5f}, AutoplayShot{-0.35f, 6.5f, -42, 11}, AutoplayShot{0, 0, 0, 6}}) {
    SCOPED_TRACE(testing::Message() << shot.StanceX << " " << shot.AimDegrees << " " << shot.SpinDegrees << " " << shot.Speed);
    Swiped s = Swipe(shot, 1, AutoplayVariation::None());
    ASSERT_TRUE(s.Released);
    EXPECT_NEAR(s.StanceAtSwing.x, shot.StanceX, 1e-4f);
    EXPECT_NEAR(s.AimAtSwing.y, shot.AimDegrees, 1e-3f);
    EXPECT_NEAR(s.AimAtSwing.z, shot.SpinDegrees, 1e-3f);
    EXPECT_NEAR(s.Release.Velocity.Length(), shot.Speed, 0.01f * shot.Speed);
    // Released on the aim line just past the foul line, matching the predicted release.
    BowlAttribute predicted = PredictSwingRelease(shot);
    EXPECT_GT(s.Release.Position.z, 0);
    EXPECT_NEAR(s.Release.Position.x, predicted.Position.x, 0.01f);
    engine::Vec3 direction = s.Release.Velocity.Normalized(), expected = predicted.Velocity.Normalized();
    EXPECT_NEAR(engine::Dot(direction, expected), 1.0f, 1e-4f);
    EXPECT_NEAR(s.Release.Torque.x, predicted.Torque.x, 1e-3f);
    EXPECT_NEAR(s.Release.Torque.z, predicted.Torque.z, 1e-3f);
  }
}

TEST(AutoplayBowlerTest, VariationIsSmallAndFollowsTheSeed) {
  AutoplayShot shot{0, 1, 20, 8.5f};
  Swiped a = Swipe(shot, 7, {});
  Swiped b = Swipe(shot, 7, {});
  Swiped c = Swipe(shot, 8, {});
  EXPECT_EQ(a.Release, b.Release);
  EXPECT_NE(a.Release, c.Release);
  for (const Swiped* s : {&a, &c}) {
    EXPECT_NEAR(s->Release.Velocity.Length(), 8.5f, 0.3f);
    EXPECT_NEAR(s->AimAtSwing.y, 1.0f, 0.3f);
    EXPECT_NEAR(s->AimAtSwing.z, 20.0f, 5.0f);
  }
}

TEST(AutoplayBowlerTest, StraightBallAtBoardTwentyFromTheCentreHitsTheHeadPin) {
  float aim = AimThroughBoardAtArrows(0, BowlCameraSceneValues::BallBowlPosition.z, 20);
  EXPECT_FLOAT_EQ(aim, 0.0f);
  Swiped s = Swipe({0, aim, 0, 8.5f}, 1, AutoplayVariation::None());
  ASSERT_TRUE(s.Released);
  LaneShotResult shot = Roll(s.Release);
  EXPECT_NEAR(shot.BoardAtPins, 20.0f, 0.1f);
  EXPECT_NEAR(shot.EntryAngle, 0.0f, 0.1f);
  ASSERT_FALSE(shot.Fallen.empty());
  EXPECT_EQ(shot.Fallen.front(), 0) << "the head pin stands";
}

TEST(AutoplayBowlerTest, PocketShotHooksIntoThePocketForBothHands) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left-handed" : "right-handed");
    PocketShotRequest request;
    request.LeftHanded = left;
    PocketShot pocket = FindPocketShot(request);
    ASSERT_TRUE(pocket.Found);
    float side = left ? -1.0f : 1.0f;
    // Out to the bowler's own side with a spin that hooks back to the pocket.
    EXPECT_GT(side * pocket.Shot.AimDegrees, 0.5f);
    EXPECT_GT(side * pocket.Shot.SpinDegrees, 15.0f);
    EXPECT_EQ(pocket.Shot.StanceX, BowlCameraSceneValues::BallBowlPosition.x);
    EXPECT_NEAR(pocket.BoardAtPins, 17.5f, 0.15f);
    EXPECT_GT(pocket.EntryAngleDegrees, 3.0f);

    // The real touch path reaches it too.
    Swiped s = Swipe(pocket.Shot, 1, AutoplayVariation::None());
    ASSERT_TRUE(s.Released);
    LaneShotResult path = Roll(s.Release, left, true);
    EXPECT_NEAR(path.BoardAtPins, 17.5f, 0.15f);
  }
}

// The command end to end: its JSON and its errors.
std::string RunTool(const std::string& arguments, int& exitCode) {
  test_support::ToolOutput run = test_support::RunSixtyfeetTool("swipe " + arguments + " 2>/dev/null");
  exitCode = run.ExitCode;
  return run.Out;
}

TEST(SwipeCommandTest, PrintsTheReleaseAndTheShot) {
  int exitCode = 0;
  std::string output = RunTool("--board 20 --speed 8", exitCode);
  ASSERT_EQ(exitCode, 0) << output;
  nlohmann::json result = nlohmann::json::parse(output);
  EXPECT_TRUE(result["released"].get<bool>());
  EXPECT_NEAR(result["release"]["velocity"][2].get<float>(), 8.0f, 0.1f);
  EXPECT_EQ(result["release"]["rotation"].size(), 4u);
  EXPECT_EQ(result["fallen"][0].get<int>(), 0);
  for (const char* key : {"strike", "split", "time_to_pins", "entry_angle", "board_at_pins", "sim_seconds"}) {
    EXPECT_TRUE(result.contains(key)) << key;
  }

  // A scripted swipe on a landscape screen, started where --ball-at says the ball is: down on the
  // ball, a backswing, a push to the top. The same stroke started beside the ball throws nothing.
  output = RunTool("--ball-at --screen 1280x720", exitCode);
  ASSERT_EQ(exitCode, 0) << output;
  const nlohmann::json ball = nlohmann::json::parse(output);
  const int x = ball["x"].get<int>(), y = ball["y"].get<int>(), r = ball["radius"].get<int>();
  EXPECT_GT(r, 10);
  auto stroke = [&](int fromX) {
    const std::string at = std::to_string(fromX) + ",";
    return "--screen 1280x720 --stroke \"0," + at + std::to_string(y) + " 0.1," + at + std::to_string(y) + " 0.35," + at +
           std::to_string(y + 80) + " 0.45," + at + std::to_string(y + 80) + " 0.65," + at + "40 0.8," + at + "40\"";
  };
  output = RunTool(stroke(x), exitCode);
  ASSERT_EQ(exitCode, 0) << output;
  EXPECT_TRUE(nlohmann::json::parse(output)["released"].get<bool>());
  output = RunTool(stroke(x + 3 * r), exitCode);
  EXPECT_FALSE(nlohmann::json::parse(output)["released"].get<bool>());
  // A stroke that never touches the ball releases nothing.
  output = RunTool("--stroke \"0,540,300 0.2,540,100\"", exitCode);
  EXPECT_EQ(exitCode, 1);
  EXPECT_FALSE(nlohmann::json::parse(output)["released"].get<bool>());
}

TEST(SwipeCommandTest, BadArgumentsAreRefused) {
  for (const char* arguments : {"--aim 12", "--stroke \"0,1\"", "--stroke \"1,5,5 0.5,5,5\"", "--pattern Nowhere",
                                "--trials 0", "--board 20 --aim 1", "--pocket --board 10", "--stance 2", "--frobnicate"}) {
    SCOPED_TRACE(arguments);
    int exitCode = 0;
    RunTool(arguments, exitCode);
    EXPECT_EQ(exitCode, 2);
  }
}

}  // namespace
