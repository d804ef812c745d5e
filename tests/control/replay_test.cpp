// Replay recording and playback on a real lane, and the replay camera's drag.
#include <gtest/gtest.h>

#include <vector>

#include "control/replay_camera.h"
#include "control/replay_manager.h"
#include "engine/input/input.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/log.h"
#include "lane/lane_world.h"

using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

namespace {

constexpr float StepLength = 1.0f / 120.0f;
constexpr float FrameLength = 1.0f / 60.0f;

struct BodyState {
  Vec3 Position, Velocity, AngularVelocity;
  Quat Rotation;
};

class ReplayTest : public ::testing::Test {
protected:
  engine::PhysicsWorld world;
  std::unique_ptr<LaneWorld> lane = LaneWorld::Build(world);
  ReplayManager replay{lane->Pins(), lane->GetBall().Body(), lane->GetSweep()->Body()};
  int sensored = 0;

  void SetUp() override {
    lane->GetBallSensor().OnBallSensored = [this] { ++sensored; };
    lane->GetBallSensor().IsReplayPlayingBack = [this] { return replay.State() == ReplayManagerState::Playback; };
    // A ball rolling into the pins, a little right of the head pin.
    RigidBody& ball = lane->GetBall().Body();
    ball.SetKinematic(false);
    ball.ResetPose({0.06f, lane_geometry::BallRadius + 0.002f, 0}, Quat{}, {-0.1f, 0, 8.5f});
    ball.AddAngularVelocityChange({5, 0, 20});
  }

  void Step() {
    replay.OnFixedStep(StepLength);
    lane->RunFixedStep(StepLength);
  }
  // One rendered frame: its physics steps (the world keeps running during a replay), then the
  // replay's blend.
  void Frame() {
    Step();
    Step();
    replay.OnFrame(FrameLength);
  }

  std::vector<RigidBody*> Bodies() {
    std::vector<RigidBody*> bodies;
    for (Pin* pin : lane->Pins().Pins()) {
      if (pin->IsEnabled()) bodies.push_back(&pin->Body());
    }
    bodies.push_back(&lane->GetBall().Body());
    bodies.push_back(lane->GetSweep()->Body());
    return bodies;
  }
  std::vector<BodyState> Capture() {
    std::vector<BodyState> states;
    for (RigidBody* body : Bodies()) {
      states.push_back({body->Position(), body->LinearVelocity(), body->AngularVelocity(), body->Rotation()});
    }
    return states;
  }
  void ExpectRestored(const std::vector<BodyState>& expected) {
    std::vector<RigidBody*> bodies = Bodies();
    ASSERT_EQ(bodies.size(), expected.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      SCOPED_TRACE(bodies[i]->Name());
      const BodyState& e = expected[i];
      EXPECT_FALSE(bodies[i]->IsKinematic());
      EXPECT_TRUE(bodies[i]->CollisionEnabled());
      for (auto [a, b] : {std::pair{bodies[i]->Position(), e.Position}, std::pair{bodies[i]->LinearVelocity(), e.Velocity},
                          std::pair{bodies[i]->AngularVelocity(), e.AngularVelocity}}) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
      }
      Quat q = bodies[i]->Rotation();
      EXPECT_NEAR(std::fabs(q.x * e.Rotation.x + q.y * e.Rotation.y + q.z * e.Rotation.z + q.w * e.Rotation.w),
                  1.0f, 1e-6f);
    }
  }

  // Rolls the ball to a metre before the ball sensor, then records `steps` physics steps.
  std::vector<BodyState> RecordShot(int steps) {
    while (lane->GetBall().Body().Position().z < lane_geometry::BallSensorZ - 1) Step();
    replay.StartRecording();
    for (int i = 0; i < steps; ++i) Step();
    replay.StopRecording();
    return Capture();
  }
};

TEST_F(ReplayTest, PlaysAtHalfSpeedAndEndsExactlyWhereTheRecordingEnded) {
  std::vector<BodyState> end = RecordShot(120);
  EXPECT_EQ(sensored, 1);
  EXPECT_EQ(replay.RecordedFrameCount(), 120);
  EXPECT_EQ(replay.State(), ReplayManagerState::Idle);

  replay.StartPlayback();
  ASSERT_EQ(replay.State(), ReplayManagerState::Playback);
  EXPECT_FLOAT_EQ(replay.PlayDuration(), 120 * StepLength / 0.5f);  // 2 s
  for (RigidBody* body : Bodies()) {
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->CollisionEnabled());
  }
  int frames = 0;
  while (replay.State() == ReplayManagerState::Playback && frames < 1000) {
    Frame();
    ++frames;
  }
  // 2 s of 1/60 s frames, the last one overshooting at most by one frame.
  EXPECT_GE(frames, 120);
  EXPECT_LE(frames, 121);
  EXPECT_EQ(sensored, 1) << "the replayed ball passed the sensor unreported";
  ExpectRestored(end);
}

TEST_F(ReplayTest, SkippingHalfWayRestoresTheEndOfTheRecording) {
  std::vector<BodyState> end = RecordShot(120);
  replay.StartPlayback();
  while (replay.PlayTime() < replay.PlayDuration() / 2) Frame();
  // Half-way the ball is shown where it was half-way through the recording, not at the end.
  EXPECT_GT(engine::Distance(lane->GetBall().Body().Position(), end.back().Position), 0.05f);
  replay.StopPlayback();
  EXPECT_EQ(replay.State(), ReplayManagerState::Idle);
  ExpectRestored(end);
  replay.StopPlayback();  // a second stop changes nothing
  ExpectRestored(end);
}

TEST_F(ReplayTest, SpeedRatioSetsTheDurationAndBadRatiosAreRefused) {
  RecordShot(60);
  replay.SetPlaySpeedRatio(1);
  replay.StartPlayback();
  EXPECT_FLOAT_EQ(replay.PlayDuration(), 60 * StepLength);
  replay.StopPlayback();
  engine::LogCapture log;
  replay.SetPlaySpeedRatio(0);
  replay.SetPlaySpeedRatio(-2);
  EXPECT_EQ(replay.PlaySpeedRatio(), 1.0f);
  EXPECT_TRUE(log.Contains("replay speed ratio"));
}

TEST_F(ReplayTest, NothingRecordedMeansNoPlayback) {
  engine::LogCapture log;
  replay.StartPlayback();
  EXPECT_EQ(replay.State(), ReplayManagerState::Idle);
  EXPECT_TRUE(log.Contains("no recorded shot"));
  // A recording stopped before any physics step still holds the scene of that moment.
  replay.StartRecording();
  replay.StopRecording();
  EXPECT_EQ(replay.RecordedFrameCount(), 1);
  replay.StartPlayback();
  EXPECT_EQ(replay.State(), ReplayManagerState::Playback);
}

TEST(ReplayCameraTest, DragStopsAtTheLimitAndTheViewEasesAfterIt) {
  engine::ScopedTouchInput touchInput;
  engine::Input::SetScreenSize(1000, 600);
  engine::GameObject center("Center");
  center.LocalPosition = {0, 0, 18};
  engine::GameObject camera("Camera");
  camera.LocalPosition = {0, 3, 14};
  ReplayCamera orbit(camera, center, 30, -40, 40);
  EXPECT_FLOAT_EQ(orbit.Distance(), 5.0f);
  // Placed at the tilt: 5 m from the centre, looking at it.
  EXPECT_NEAR(engine::Distance(camera.WorldPosition(), center.WorldPosition()), 5.0f, 1e-5f);
  Vec3 toCenter = (center.WorldPosition() - camera.WorldPosition()).Normalized();
  Vec3 forward = camera.WorldRotation().Rotate({0, 0, 1});
  EXPECT_NEAR(engine::Dot(toCenter, forward), 1.0f, 1e-5f);

  // Two screen widths to the right would be 100 degrees; the target stops at 40.
  engine::ScriptedTouchSource touches;
  std::vector<engine::TimedTouchPoint> stroke;
  for (int i = 0; i <= 20; ++i) stroke.push_back({i * 0.02, {100.0f * static_cast<float>(i), 300}});
  touches.AddStroke(stroke);
  double time = 0;
  float previousGap = 1e9f;
  for (int frame = 0; frame < 60; ++frame) {
    engine::Input::BeginFrame();
    touches.Update(time);
    orbit.OnFrame(FrameLength);
    time += FrameLength;
    if (frame > 30) {
      EXPECT_EQ(orbit.TargetHorizontalAngle(), 40.0f);
      float gap = orbit.TargetHorizontalAngle() - orbit.HorizontalAngle();
      EXPECT_LT(gap, previousGap);  // closing in, frame by frame
      previousGap = gap;
    }
  }
  EXPECT_NEAR(orbit.HorizontalAngle(), 40.0f, 0.01f);

  // Re-enabled with the view still swinging: nothing is left over.
  orbit.SetActive(false);
  orbit.SetActive(true);
  EXPECT_EQ(orbit.TargetHorizontalAngle(), orbit.HorizontalAngle());
}

}  // namespace
