// The bowl controls through the real touch path: scripted touches → Input → BowlCamera → the ball
// on a real lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "control/bowl_camera.h"
#include "control/rotation_helpers.h"
#include "control/swipe_lane.h"
#include "engine/input/input.h"
#include "lane/ball.h"

using engine::TimedTouchPoint;
using engine::Vec2;
using engine::Vec3;

namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class BowlCameraTest : public ::testing::Test {
protected:
  SwipeLane lane;
  float W = static_cast<float>(engine::Input::ScreenWidth());
  float H = static_cast<float>(engine::Input::ScreenHeight());

  BowlCamera& controls() { return lane.Controls(); }
  engine::RigidBody& ballBody() { return lane.Lane().GetBall().Body(); }

  Vec2 BallOnScreen() {
    auto p = lane.Camera().WorldToScreen(ballBody().Position(), W, H);
    return {p->x, p->y};
  }

  // A finger that goes down at a, holds a frame, moves to b at constant speed (one point per
  // frame), holds a frame and lifts.
  std::vector<TimedTouchPoint> Drag(double t0, Vec2 a, Vec2 b, double seconds) {
    double f = lane.FrameTime();
    std::vector<TimedTouchPoint> points{{t0, a}};
    std::vector<TimedTouchPoint> moves = Move(t0 + f, a, b, seconds);
    points.insert(points.end(), moves.begin(), moves.end());
    double end = points.back().Time;
    points.push_back({end + f, b});
    points.push_back({end + 2 * f, b});
    return points;
  }
  // The points of a constant-speed move from a to b, one per frame, both ends included.
  std::vector<TimedTouchPoint> Move(double t0, Vec2 a, Vec2 b, double seconds) {
    std::vector<TimedTouchPoint> points;
    int frames = std::max(1, static_cast<int>(std::lround(seconds / lane.FrameTime())));
    for (int i = 0; i <= frames; ++i) {
      float s = static_cast<float>(i) / static_cast<float>(frames);
      points.push_back({t0 + i * lane.FrameTime(), a + (b - a) * s});
    }
    return points;
  }

  // Touch-down on the ball, a backswing of `back` screen heights (drifting sideways by `drift`
  // screen widths meanwhile), a push straight up the screen at `pushSpeed` screen heights per
  // second to `push` screen heights above the touch-down point, a hold of `hold` seconds at the
  // top, and the lift.
  void Swing(float back, float pushSpeed, float push, float drift = 0, double hold = 0) {
    double t = lane.Time() + 0.05;
    double f = lane.FrameTime();
    Vec2 start = BallOnScreen();
    Vec2 low = start + Vec2{drift * W, back * H};
    std::vector<TimedTouchPoint> stroke{{t, start}};
    for (const auto& p : Move(t + f, start, low, 0.25)) stroke.push_back(p);
    t = stroke.back().Time + 0.05;
    for (const auto& p : Move(t, low, low - Vec2{0, (back + push) * H}, (back + push) / pushSpeed)) {
      stroke.push_back(p);
    }
    if (hold > 0) stroke.push_back({stroke.back().Time + hold, stroke.back().Position});
    lane.Touches().AddStroke(stroke);
  }
};

TEST_F(BowlCameraTest, WeakSwingOverTheLineIsReleasedAlongTheAimAtFiveMetresPerSecond) {
  // Turn the aim 3 degrees to the right first: a drag over 0.3 screen widths on the direction band.
  lane.Touches().AddStroke(Drag(0.05, {0.35f * W, 0.5f * H}, {0.65f * W, 0.5f * H}, 0.3));
  lane.RunSeconds(0.5);
  EXPECT_NEAR(controls().BallBowlRotation.y, 3.0f, 1e-3f);

  // About 2.7 m/s of finger speed (1.2 screen heights per second): the ball crosses the line.
  Swing(0.1f, 1.2f, 0.75f, 0.05f);
  ASSERT_TRUE(lane.RunUntilBowled(3));
  EXPECT_GT(controls().RecordedPosition.z, 0.0f);
  Vec3 aimForward = engine::Quat::Euler(0, 3, 0).Rotate({0, 0, 1});
  ExpectNear(controls().RecordedVelocity, aimForward * 5.0f, 1e-4f);
  EXPECT_EQ(lane.BowledCount(), 1);
}

TEST_F(BowlCameraTest, HardSwingIsClampedToFourteenMetresPerSecondInItsOwnDirection) {
  Swing(0.1f, 9.0f, 0.75f, 0, 0.3);  // about 20 m/s of finger speed, held at the top
  ASSERT_TRUE(lane.RunUntilBowled(3));
  Vec3 v = controls().RecordedVelocity;
  EXPECT_NEAR(v.Length(), 14.0f, 1e-3f);
  EXPECT_GT(v.z, 13.9f);
}

TEST_F(BowlCameraTest, FingerLiftedBehindTheLineOrTooSlowDoesNotRelease) {
  struct Case {
    const char* name;
    float pushSpeed;
    float push;  // screen heights above the touch-down point
  };
  // The stance is 0.45 m behind the line and the finger moves the target 2.25 m per screen height:
  // a deep backswing leaves the ball behind z = -0.5 at a quick lift, and a short slow push ends
  // ahead of z = -0.5 but behind the line.
  for (const Case& c : {Case{"fast but behind z = -0.5", 6.0f, -0.05f}, Case{"past z = -0.5 but slow", 0.6f, 0.15f}}) {
    SCOPED_TRACE(c.name);
    Swing(0.1f, c.pushSpeed, c.push);
    bool sawSwing = false;
    for (int frame = 0; frame < 120 && !lane.Touches().IsFinished(); ++frame) {
      lane.RunFrame();
      if (controls().ControlMode() == BowlCameraControlMode::Bowl) sawSwing = true;
    }
    EXPECT_TRUE(sawSwing);
    // The lift's own frame: the ball is back at the stance, kinematic, not released.
    lane.RunFrame();
    EXPECT_FALSE(controls().IsBowled());
    EXPECT_EQ(controls().ControlMode(), BowlCameraControlMode::None);
    EXPECT_TRUE(ballBody().IsKinematic());
    ExpectNear(ballBody().Position(), controls().BallBowlPosition, 1e-6f);
    lane.RunSeconds(0.2);
  }
  EXPECT_EQ(lane.BowledCount(), 0);
  EXPECT_EQ(lane.DroppedSwingCount(), 2) << "each dropped swing is reported, so the player can be told why";
}

// A finger that lifts once its target lies past the foul line means a throw: the ball, which lags
// the finger, carries on and is released at the line, however slow the push.
TEST_F(BowlCameraTest, FingerLiftedPastTheLineCarriesTheBallOver) {
  Swing(0.05f, 1.5f, 0.3f);
  ASSERT_TRUE(lane.RunUntilBowled(3));
  EXPECT_GT(controls().RecordedPosition.z, 0.0f);
  EXPECT_LT(controls().RecordedPosition.z, 0.2f);
  EXPECT_GE(controls().RecordedVelocity.Length(), MinReleaseSpeed - 1e-3f);
  EXPECT_EQ(lane.DroppedSwingCount(), 0);
}

TEST_F(BowlCameraTest, SwingQueueKeepsTheNewestTwelveTargets) {
  SwingQueue queue(12);
  for (int i = 1; i <= 13; ++i) queue.Push({0, 0, static_cast<float>(i)});
  EXPECT_EQ(queue.Size(), 12u);
  EXPECT_EQ(queue.Points().front().z, 2.0f);
  EXPECT_FLOAT_EQ(queue.Mean().z, 7.5f);  // mean of 2 … 13

  // Through the touch path: a held finger adds a target on every physics step, never more than 12.
  Vec2 ball = BallOnScreen();
  lane.Touches().AddStroke(Drag(0.02, ball, ball + Vec2{0, 0.05f * H}, 0.2));
  lane.RunSeconds(0.15);
  EXPECT_EQ(controls().ControlMode(), BowlCameraControlMode::Bowl);
  EXPECT_EQ(controls().BallBowlMovePositions().Size(), 12u);
}

TEST_F(BowlCameraTest, SpinSettingAndPenaltyGiveTheReleaseSpin) {
  // Right spin control: an upward drag of 0.15 screen heights sets 30 degrees.
  lane.Touches().AddStroke(Drag(0.05, {0.9f * W, 0.8f * H}, {0.9f * W, 0.65f * H}, 0.25));
  lane.RunSeconds(0.5);
  EXPECT_NEAR(controls().BallBowlRotation.z, 30.0f, 1e-3f);

  // A swing whose finger ends 0.2667 screen widths left of its touch-down: penalty 20 degrees.
  Swing(0.1f, 3.5f, 0.7f, -20.0f / 75.0f);
  ASSERT_TRUE(lane.RunUntilBowled(3));
  ExpectNear(controls().BallBowlAngularVelocity, {5, 0, 40}, 0.05f);
  Vec3 expectedTorque = engine::Quat::Euler(0, 0, 30).Rotate(controls().BallBowlAngularVelocity);
  ExpectNear(controls().RecordedTorque, expectedTorque, 1e-4f);
  EXPECT_EQ(controls().BallBowlPenaltySpin(), 0.0f);
}

TEST_F(BowlCameraTest, ALeftHanderStandsMirroredAndTheSameDragSpinsTheOtherWay) {
  const float rightHanded = controls().BallBowlPosition.x;
  controls().SetLeftHanded(true);
  controls().Reset();
  EXPECT_FLOAT_EQ(controls().BallBowlPosition.x, -rightHanded);
  lane.Touches().AddStroke(Drag(0.05, {0.9f * W, 0.8f * H}, {0.9f * W, 0.65f * H}, 0.25));
  lane.RunSeconds(0.5);
  EXPECT_NEAR(controls().BallBowlRotation.z, -30.0f, 1e-3f) << "the right band's upward drag, mirrored";
  controls().SetLeftHanded(false);
  controls().Reset();
  EXPECT_FLOAT_EQ(controls().BallBowlPosition.x, rightHanded);
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.z, 0.0f);
}

TEST_F(BowlCameraTest, SettingControlsStopAtTheirLimits) {
  // Drags far beyond every limit.
  auto drag = [&](Vec2 from, Vec2 by) {
    lane.Touches().AddStroke(Drag(lane.Time() + 0.02, from, from + by, 0.2));
    lane.RunSeconds(0.35);
  };
  drag({0.1f * W, 0.5f * H}, {0.8f * W, 0});  // 8 degrees
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.y, 7.0f);
  drag({0.9f * W, 0.5f * H}, {-0.8f * W, 0});
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.y, -1.0f);  // from 7 by -8
  drag({0.9f * W, 0.5f * H}, {-0.8f * W, 0});
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.y, -7.0f);
  drag({0.1f * W, 0.93f * H}, {0.8f * W, 0});  // 0.96 m
  EXPECT_FLOAT_EQ(controls().BallBowlPosition.x, controls().BallBowlPositionRightBound);
  drag({0.9f * W, 0.93f * H}, {-0.8f * W, 0});
  EXPECT_FLOAT_EQ(controls().BallBowlPosition.x, controls().BallBowlPositionLeftBound);
  drag({0.05f * W, 0.8f * H}, {0, -0.3f * H});  // 60 degrees
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.z, -45.0f);
  drag({0.95f * W, 0.8f * H}, {0, -0.3f * H});
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.z, 15.0f);  // from -45 by +60
  drag({0.95f * W, 0.8f * H}, {0, -0.3f * H});
  EXPECT_FLOAT_EQ(controls().BallBowlRotation.z, 45.0f);
  // The ball waits at the moved stance, turned to the aim.
  lane.RunFrame();
  ExpectNear(ballBody().Position(), controls().BallBowlPosition, 1e-6f);
}

TEST_F(BowlCameraTest, TouchRegionsFillTheScreenInPortraitAndLandscape) {
  for (Vec2 size : {Vec2{1080, 1920}, Vec2{1280, 720}, Vec2{2732, 2048}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    engine::Input::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    W = size.x;
    H = size.y;
    EXPECT_EQ(controls().ControlModeAt(BallOnScreen()), BowlCameraControlMode::Bowl);
    EXPECT_EQ(controls().ControlModeAt({0.5f * W, 0.5f * H}), BowlCameraControlMode::Direction);
    EXPECT_EQ(controls().ControlModeAt({0.02f * W, 0.45f * H}), BowlCameraControlMode::Direction);
    EXPECT_EQ(controls().ControlModeAt({0.5f * W, 0.99f * H}), BowlCameraControlMode::Position);
    EXPECT_EQ(controls().ControlModeAt({0.02f * W, 0.72f * H}), BowlCameraControlMode::LeftSpin);
    EXPECT_EQ(controls().ControlModeAt({0.98f * W, 0.72f * H}), BowlCameraControlMode::RightSpin);
    EXPECT_EQ(controls().ControlModeAt({0.5f * W, 0.2f * H}), BowlCameraControlMode::None);
  }
}

TEST_F(BowlCameraTest, TouchesAreIgnoredForOtherBowlersWhilePausedAndOnceBowled) {
  Vec2 ball = BallOnScreen();
  lane.IsHuman = false;
  lane.Touches().AddStroke(Drag(0.02, ball, ball + Vec2{0, 0.05f * H}, 0.1));
  lane.RunSeconds(0.3);
  EXPECT_EQ(controls().ControlMode(), BowlCameraControlMode::None);
  lane.IsHuman = true;
  lane.Paused = true;
  lane.Touches().AddStroke(Drag(lane.Time() + 0.02, ball, ball + Vec2{0, 0.05f * H}, 0.1));
  lane.RunSeconds(0.3);
  EXPECT_EQ(controls().ControlMode(), BowlCameraControlMode::None);
  lane.Paused = false;

  // A touch-down on nothing: no mode, the ball stays at the stance.
  lane.Touches().AddStroke(Drag(lane.Time() + 0.02, {0.5f * W, 0.1f * H}, {0.5f * W, 0.3f * H}, 0.1));
  lane.RunSeconds(0.1);
  EXPECT_EQ(controls().ControlMode(), BowlCameraControlMode::None);
  ExpectNear(ballBody().Position(), controls().BallBowlPosition, 1e-6f);
  lane.RunSeconds(0.2);

  Swing(0.1f, 3.5f, 0.7f);
  ASSERT_TRUE(lane.RunUntilBowled(3));
  lane.RunSeconds(0.5);
  // Once bowled a touch on the rolling ball starts nothing.
  Vec2 rolling = BallOnScreen();
  lane.Touches().AddStroke(Drag(lane.Time() + 0.02, rolling, rolling + Vec2{0, 0.05f * H}, 0.1));
  lane.RunSeconds(0.3);
  EXPECT_EQ(controls().ControlMode(), BowlCameraControlMode::None);
  EXPECT_EQ(lane.BowledCount(), 1);
}

TEST_F(BowlCameraTest, GivenReleaseClampsTheSpeedAndLeavesTheRecordAlone) {
  struct Case {
    Vec3 velocity;
    Vec3 expected;
  };
  for (const Case& c : {Case{{0, 0, 3}, {0, 0, 5}}, Case{{0, 0, 0}, {0, 0, 0}}, Case{{12, 0, 16}, {8.4f, 0, 11.2f}},
                        Case{{1, 0, 8}, {1, 0, 8}}}) {
    SwipeLane fresh;
    Vec3 position{0.1f, 0.11f, 0.0f};
    Vec3 torque{1, 2, 3};
    fresh.Controls().Bowl(position, engine::Quat{}, c.velocity, torque);
    ExpectNear(fresh.Lane().GetBall().Body().LinearVelocity(), c.expected, 1e-4f);
    ExpectNear(fresh.Lane().GetBall().Body().AngularVelocity(), torque, 1e-5f);
    EXPECT_FALSE(fresh.Lane().GetBall().Body().IsKinematic());
    EXPECT_EQ(fresh.Controls().RecordedVelocity, Vec3{});
    EXPECT_EQ(fresh.BowledCount(), 1);
    fresh.Controls().Bowl(position, engine::Quat{}, c.velocity, torque);  // already bowled
    EXPECT_EQ(fresh.BowledCount(), 1);
  }
}

TEST_F(BowlCameraTest, CameraFollowsTheStanceTurnsToTheHeadPinAfterReleaseAndResets) {
  namespace sv = BowlCameraSceneValues;
  ExpectNear(lane.Camera().WorldPosition(),
             {0, sv::CameraHeight - sv::BallBowlPosition.y, sv::BallBowlPosition.z - sv::CameraDistance}, 1e-5f);
  // Aim 5 degrees to the left, then bowl: the view swings back to the head pin and zooms to 18°.
  lane.Touches().AddStroke(Drag(0.05, {0.75f * W, 0.5f * H}, {0.25f * W, 0.5f * H}, 0.3));
  lane.RunSeconds(0.5);
  EXPECT_NEAR(controls().BallBowlRotation.y, -5.0f, 1e-3f);
  Vec3 b = controls().AimRotation().Rotate({0, 0, -1});
  ExpectNear(lane.Camera().WorldPosition(),
             {b.x * sv::CameraDistance, sv::CameraHeight - sv::BallBowlPosition.y,
              sv::BallBowlPosition.z + b.z * sv::CameraDistance},
             1e-5f);
  Swing(0.1f, 3.5f, 0.7f);
  ASSERT_TRUE(lane.RunUntilBowled(3));
  lane.RunSeconds(6);
  EXPECT_NEAR(lane.Camera().FieldOfView, 18.0f, 0.1f);
  EXPECT_NEAR(controls().CameraLookHeight, 0.75f, 0.01f);
  Vec3 toHeadPin = (lane.Lane().Pins().Pin1Position() - controls().BallBowlPosition).Normalized();
  ExpectNear(controls().AimRotation().Rotate({0, 0, 1}), toHeadPin, 1e-3f);
  float yaw = controls().BallBowlRotation.y;
  EXPECT_TRUE(yaw >= 0 && yaw < 360);

  controls().Reset();
  EXPECT_FALSE(controls().IsBowled());
  EXPECT_EQ(controls().BallBowlRotation, sv::BallBowlRotation);
  EXPECT_EQ(lane.Camera().FieldOfView, sv::CameraFieldOfView);
  EXPECT_EQ(controls().CameraLookHeight, sv::CameraLookHeight);
  EXPECT_TRUE(ballBody().IsKinematic());
  ExpectNear(ballBody().Position(), sv::BallBowlPosition, 1e-6f);
  EXPECT_EQ(ballBody().LinearVelocity(), Vec3{});
}

TEST(RotationHelpersTest, EulerAnglesRoundTripInZeroTo360) {
  for (Vec3 e : {Vec3{0, 0, 0}, Vec3{10, 20, 30}, Vec3{-5, -7, -45}, Vec3{80, 190, 350}, Vec3{0, 359.5f, 0}}) {
    SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
    Vec3 back = EulerAnglesOf(EulerRotation(e));
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    engine::Quat q1 = EulerRotation(e), q2 = EulerRotation(back);
    float dot = std::fabs(q1.x * q2.x + q1.y * q2.y + q1.z * q2.z + q1.w * q2.w);
    EXPECT_NEAR(dot, 1.0f, 1e-5f);
  }
  ExpectNear(LookRotation({1, 0, 1}).Rotate({0, 0, 1}), Vec3{1, 0, 1}.Normalized(), 1e-6f);
  ExpectNear(EulerAnglesOf(LookRotation({-1, 0, 1})), {0, 315, 0}, 1e-3f);
}

}  // namespace

namespace {

// A window's strokes carry their own times. The same finger motion, in pixels and seconds, is
// released at the same speed whichever way the screen is turned, at 60 or 120 events a second
// and at 10 frames a second as at 60: the controls read the finger between its real samples,
// never at a stale one. The long push lifts right at the foul line, where a stale read flips
// between a ball still chasing the finger and one let go at the lift.
TEST(TimedSwingTest, TheSameStrokeIsReleasedAtTheSameSpeedAtAnyScreenEventAndFrameRate) {
  struct Stroke {
    const char* Name;
    float BackPixels, BackSeconds, PushPixels, PushSeconds;
  };
  const Stroke strokes[] = {{"quarter push", 40, 0.10f, 320, 0.07f}, {"long push", 60, 0.15f, 600, 0.12f}};
  for (const Stroke& stroke : strokes) {
    std::vector<float> speeds;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
      for (int eventsPerSecond : {60, 120}) {
        for (float frameTime : {1.0f / 60.0f, 0.1f}) {
          SwipeLaneOptions options;
          options.ScreenWidth = w;
          options.ScreenHeight = h;
          options.FrameTime = frameTime;
          options.TimedTouches = true;
          SwipeLane lane(options);
          const auto at = lane.Camera().WorldToScreen(lane.Controls().BallBowlPosition, static_cast<float>(w),
                                                      static_cast<float>(h));
          ASSERT_TRUE(at.has_value());
          // The device's clock is not the frames': its events fall just after each frame.
          double t = 0.0003;
          std::vector<TimedTouchPoint> points{{t, {at->x, at->y}}, {t + 0.05, {at->x, at->y}}};
          t += 0.05;
          auto move = [&](float fromY, float toY, float seconds) {
            const int n = std::max(1, static_cast<int>(std::lround(seconds * eventsPerSecond)));
            for (int i = 1; i <= n; ++i) points.push_back({t + seconds * i / n, {at->x, fromY + (toY - fromY) * i / n}});
            t += seconds;
          };
          move(at->y, at->y + stroke.BackPixels, stroke.BackSeconds);
          move(at->y + stroke.BackPixels, at->y + stroke.BackPixels - stroke.PushPixels, stroke.PushSeconds);
          lane.Touches().AddStroke(points);
          ASSERT_TRUE(lane.RunUntilBowled(2)) << stroke.Name << " was not thrown";
          speeds.push_back(lane.Controls().RecordedVelocity.Length());
        }
      }
    }
    const auto [slowest, fastest] = std::minmax_element(speeds.begin(), speeds.end());
    EXPECT_LT(*fastest / *slowest, 1.02f) << stroke.Name << ": " << *slowest << " to " << *fastest << " m/s";
  }
}

}  // namespace
