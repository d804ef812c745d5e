#include <gtest/gtest.h>

#include <cmath>

#include "lane/lane_world.h"
#include "lane/sweep.h"

namespace {

constexpr float Step = 1.0f / 120;

TEST(Sweep, EasingStartsAndStopsSmoothly) {
  const std::pair<float, float> cases[] = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0.25f, 0.15625f}, {0.75f, 0.84375f}};
  for (auto [amount, eased] : cases) EXPECT_FLOAT_EQ(SweepEase(amount), eased) << amount;
  // Flat at both ends: the first and last steps move far less than the middle ones.
  EXPECT_LT(SweepEase(0.01f), 0.001f);
  EXPECT_GT(SweepEase(0.99f), 0.999f);
}

TEST(Sweep, ProgressFollowsTheModeAndReversesWithoutAJump) {
  Sweep sweep(nullptr, nullptr);
  sweep.LiftedSpringPosition = 90;
  sweep.DroppedSpringPosition = 10;
  sweep.LiftSpeed = 1;
  sweep.DropSpeed = 2;
  EXPECT_EQ(sweep.Mode(), SweepMode::Dropped);
  sweep.OnFixedStep(0.1f);
  EXPECT_EQ(sweep.Amount(), 0);  // clamped at dropped
  EXPECT_FLOAT_EQ(sweep.SpringTargetPosition(), 10);

  sweep.SetMode(SweepMode::Lifted);
  EXPECT_EQ(sweep.Amount(), 0);  // setting the mode alone moves nothing
  for (int i = 0; i < 5; ++i) sweep.OnFixedStep(0.1f);
  EXPECT_NEAR(sweep.Amount(), 0.5f, 1e-5f);
  EXPECT_NEAR(sweep.SpringTargetPosition(), 50, 1e-3f);  // halfway, eased: 0.5 stays 0.5

  sweep.SetMode(SweepMode::Dropped);
  float before = sweep.SpringTargetPosition();
  sweep.OnFixedStep(Step);
  EXPECT_LT(sweep.SpringTargetPosition(), before);
  EXPECT_GT(sweep.SpringTargetPosition(), before - 2);  // from the middle, no jump
  for (int i = 0; i < 100; ++i) sweep.OnFixedStep(Step);
  EXPECT_EQ(sweep.Amount(), 0);
  EXPECT_FLOAT_EQ(sweep.SpringTargetPosition(), 10);
  sweep.SetMode(SweepMode::Lifted);
  for (int i = 0; i < 200; ++i) sweep.OnFixedStep(Step);
  EXPECT_EQ(sweep.Amount(), 1);
  EXPECT_FLOAT_EQ(sweep.SpringTargetPosition(), 90);
}

// The whole alley, stepped without a scene.
struct Alley : ::testing::Test {
  engine::PhysicsWorld world;
  std::unique_ptr<LaneWorld> lane = LaneWorld::Build(world);
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / Step + 0.5f); ++i) lane->RunFixedStep(Step);
  }
  void Roll(const engine::Vec3& from, float speed) {
    engine::RigidBody& ball = lane->GetBall().Body();
    ball.SetKinematic(false);
    ball.ResetPose(from, {}, {0, 0, speed}, {speed / lane_geometry::BallRadius, 0, 0});
  }
};

TEST_F(Alley, SweepLiftsTowardsTheBowlerOverTheBallAndDropsInFrontOfThePins) {
  Sweep& sweep = *lane->GetSweep();
  engine::RigidBody& bar = *sweep.Body();
  const float hangingZ = bar.Position().z;
  sweep.SetMode(SweepMode::Lifted);
  Run(2);
  // Within a few degrees: the level bar sags a little on its spring.
  EXPECT_NEAR(sweep.Hinge()->Angle(), engine::Deg2Rad(lane_geometry::SweepLiftedDegrees), 0.05f);
  // Swung up towards the bowler: the bar's lower end is now level with the pivot, ahead of it.
  engine::Vec3 lowerEnd = bar.Position() + bar.Rotation().Rotate({0, -lane_geometry::SweepBarLength / 2, 0});
  EXPECT_NEAR(lowerEnd.y, lane_geometry::SweepPivotY, 0.03f);
  EXPECT_LT(lowerEnd.z, lane_geometry::SweepPivotZ - 0.4f);
  EXPECT_FALSE(lane->Pins().IsAnyPinFallen());  // the swing never touches the rack

  // A ball rolls under the lifted bar into the pins.
  Roll({0, lane_geometry::BallRadius, 16}, 7);
  Run(1);
  EXPECT_TRUE(lane->Pins().IsAnyPinFallen());

  sweep.SetMode(SweepMode::Dropped);
  Run(2);
  EXPECT_NEAR(sweep.Hinge()->Angle(), 0, 0.03f);
  EXPECT_NEAR(bar.Position().z, hangingZ, 0.02f);
}

// The dropped sweep is a low board: it still guards the deck against a ball rolled during the
// cycle at a slow pace and a pin sliding back from it, and its arms stand over the gutters,
// clear of the rack.
TEST_F(Alley, DroppedSweepBoardStopsABallAndASlidingPinInFrontOfTheRack) {
  Sweep& sweep = *lane->GetSweep();
  sweep.SnapTo(SweepMode::Dropped);
  const auto boxes = lane_geometry::SweepBoxes(lane->Dimensions());
  const float boardTop = sweep.Body()->Position().y + boxes[0].Center.y + boxes[0].HalfExtents.y;
  EXPECT_LT(boardTop, 7.25f * lane_geometry::Inch);  // under the pins' shoulders
  for (std::size_t arm = 1; arm < boxes.size(); ++arm) {
    EXPECT_GT(std::fabs(boxes[arm].Center.x) - boxes[arm].HalfExtents.x, lane->Dimensions().LaneHalfWidth);
  }
  Run(0.5f);
  EXPECT_FALSE(lane->Pins().IsAnyPinFallen());  // hanging still, it touches no pin

  Roll({0.2f, lane_geometry::BallRadius, 16}, 3);
  Run(1.5f);
  EXPECT_LT(lane->GetBall().Body().Position().z, lane_geometry::SweepPivotZ);
  EXPECT_FALSE(lane->Pins().IsAnyPinFallen());

  // A pin lying on the deck behind the board, sliding towards the bowler.
  Pin& pin = *lane->Pins().Pins()[0];
  pin.Body().ResetPose({-0.3f, 0.06f, lane_geometry::HeadPinZ - 0.05f}, engine::Quat::AxisAngle({0, 1, 0}, 1.5708f) *
                       engine::Quat::AxisAngle({1, 0, 0}, 1.5708f), {0, 0, -3});
  Run(1);
  EXPECT_GT(pin.Body().Position().z, lane_geometry::SweepPivotZ);
}

TEST_F(Alley, SensorsReportTheBallOnceAndNothingDuringPlayback) {
  int ballSensored = 0, sweepSensored = 0;
  bool playingBack = false;
  lane->GetBallSensor().OnBallSensored = [&] { ++ballSensored; };
  lane->GetBallSensor().IsReplayPlayingBack = [&] { return playingBack; };
  lane->GetSweepBallSensor().OnSweepBallSensored = [&] { ++sweepSensored; };
  lane->GetSweepBallSensor().IsReplayPlayingBack = [&] { return playingBack; };
  lane->GetSweep()->SnapTo(SweepMode::Lifted);

  // A pin sliding through the ball sensor is not the ball (it slides beside the ball's path, where
  // it comes to rest without blocking the ball).
  Pin& pin = *lane->Pins().Pins()[0];
  pin.Body().ResetPose({-0.35f, 0.06f, lane_geometry::BallSensorZ - 0.5f}, engine::Quat::AxisAngle({1, 0, 0}, 1.5708f),
                       {0, 0, 3});
  Run(0.5f);
  EXPECT_EQ(ballSensored, 0);

  Roll({0, lane_geometry::BallRadius, lane_geometry::BallSensorZ - 1}, 6);
  Run(0.5f);
  EXPECT_EQ(ballSensored, 1);
  EXPECT_EQ(sweepSensored, 0);
  Run(0.6f);
  EXPECT_EQ(ballSensored, 1);  // once, however long it stays inside
  EXPECT_EQ(sweepSensored, 1);

  // The replay moves the ball through the sensors again: nothing is reported.
  playingBack = true;
  Roll({0, lane_geometry::BallRadius, lane_geometry::BallSensorZ - 1}, 6);
  Run(1.2f);
  EXPECT_EQ(ballSensored, 1);
  EXPECT_EQ(sweepSensored, 1);
}

TEST_F(Alley, GeometryMatchesTheRegulationFigures) {
  const auto& alley = lane->Dimensions();
  EXPECT_NEAR(alley.LaneHalfWidth * 2, 41.5f * 0.0254f, 1e-5f);
  EXPECT_NEAR(alley.AlleyHalfWidth * 2, 60 * 0.0254f, 1e-5f);
  EXPECT_NEAR(alley.PitStartZ, 62 * 0.3048f + 10.1875f * 0.0254f, 1e-4f);
  EXPECT_NEAR(lane->Pins().PinPositions()[0].z, 18.288f, 1e-5f);
  // Rays find the lane's top at 0 and the gutter's bottom 1.875 in down.
  auto laneTop = world.RayTest(lane->LaneCollider().BodyShape(), {0, 1, 10}, {0, -1, 0}, 2);
  ASSERT_TRUE(laneTop);
  EXPECT_NEAR(laneTop->Point.y, 0, 1e-3f);
  const float gutterMiddle = alley.LaneHalfWidth + lane_geometry::GutterWidth / 2;
  for (float z : {5.0f, 18.5f}) {  // round channel, then flat beside the deck
    auto gutterBottom = world.RayTest(lane->RightGutterCollider().BodyShape(), {gutterMiddle, 1, z}, {0, -1, 0}, 2);
    ASSERT_TRUE(gutterBottom) << z;
    EXPECT_NEAR(gutterBottom->Point.y, -lane_geometry::GutterDepth, 2e-3f) << z;
  }
  // A ball in the gutter rolls past the pins without touching them.
  Roll({gutterMiddle, lane_geometry::BallRadius - lane_geometry::GutterDepth + 0.01f, 15}, 7);
  lane->GetSweep()->SnapTo(SweepMode::Lifted);
  Run(2);
  EXPECT_FALSE(lane->Pins().IsAnyPinFallen());
  EXPECT_GT(lane->GetBall().Body().Position().z, alley.PitStartZ);
}

TEST(AlleyFor, HundredPinsGetALaneWideAndLongEnoughForTheRack) {
  auto alley = lane_geometry::AlleyFor(100, lane_geometry::HundredPinRackScale);
  const float outer = 12 * 0.1524f * lane_geometry::HundredPinRackScale;
  EXPECT_NEAR(alley.LaneHalfWidth, outer + 2.75f * 0.0254f, 1e-4f);
  EXPECT_GT(alley.PitStartZ, 18.288f + 13 * 0.263525f * lane_geometry::HundredPinRackScale);
  engine::PhysicsWorld world;
  LaneWorldOptions options;
  options.PinCount = 100;
  auto lane = LaneWorld::Build(world, options);
  EXPECT_EQ(lane->Pins().PinCount(), 100);
  for (int i = 0; i < 240; ++i) lane->RunFixedStep(Step);
  EXPECT_EQ(lane->Pins().GetFallenPinCount(), 0);
}

}  // namespace
