// The computer's turn on a real lane with the real bowl controls: the wait, the glide, the
// varied release, and the rack the table has no entry for.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_glide.h"
#include "ai/ai_manager.h"
#include "ai/bowl_with_ai_sequence.h"
#include "control/pocket_shot.h"
#include "control/swipe_lane.h"
#include "engine/log.h"

namespace {

// A lane with the controls, driven frame by frame like the main loop: physics, then sequences.
class AITurnRig {
public:
  AITurnRig() {
    lane.IsHuman = false;  // the touch handling leaves the ball alone
    scheduler.ScaledTime = &time;
    scheduler.Frame = &frame;
  }
  void Start(AIDifficulty difficulty, std::function<bool()> isTurnActive = {}) {
    AITurnHooks hooks;
    hooks.Now = [this] { return time; };
    hooks.IsTurnActive = std::move(isTurnActive);
    scheduler.Start(BowlWithAISequence(manager, lane.Controls(), lane.Lane().Pins(), lane.Lane().GetBall(), difficulty,
                                       random, hooks));
  }
  void Frame() {
    lane.RunFrame();
    time += lane.FrameTime();
    ++frame;
    scheduler.Tick();
  }
  engine::RigidBody& BallBody() { return lane.Lane().GetBall().Body(); }

  SwipeLane lane;
  AIManager manager;
  engine::Random random{5};
  engine::Scheduler scheduler;
  double time = 0;
  std::uint64_t frame = 0;
};

const BowlAttribute Recorded = PredictSwingRelease({0.12f, 1.5f, 25, 8.5f});

}  // namespace

TEST(BowlWithAISequence, WaitsGlidesAndReleasesTheVariedBall) {
  AITurnRig rig;
  rig.manager.SetBowlAttribute(0, Recorded.Position, Recorded.Rotation, Recorded.Velocity, Recorded.Torque);
  const engine::Vec3 stance = rig.BallBody().Position();
  rig.Start(AIDifficulty::WorldClass);

  struct Sample {
    double Time;
    engine::Vec3 Position;
    bool Bowled;
  };
  std::vector<Sample> frames;
  while (rig.lane.BowledCount() == 0 && rig.time < 3) {
    rig.Frame();
    frames.push_back({rig.time, rig.BallBody().Position(), rig.lane.BowledCount() > 0});
  }
  ASSERT_EQ(rig.lane.BowledCount(), 1);
  // Still for 0.25 s; the glide's first frame is drawn at u = 0, its others eased towards the
  // release pose; the ball goes on the first frame more than 0.5 s into the glide.
  std::size_t glide = 0;
  while (frames[glide].Time < AIGlideDelaySeconds) {
    EXPECT_EQ(frames[glide].Position, stance) << glide;
    ++glide;
  }
  EXPECT_EQ(frames[glide].Position, stance) << "the first glide frame is drawn at u = 0";
  const double glideStart = frames[glide].Time;
  const AIGlidePose from{stance, {}}, to{Recorded.Position, Recorded.Rotation};
  for (std::size_t i = glide + 1; i + 1 < frames.size(); ++i) {
    EXPECT_FALSE(frames[i].Bowled);
    EXPECT_LE(frames[i].Time - glideStart, AIGlideSeconds + 1e-9);
    EXPECT_NEAR(frames[i].Position.z, GlidePoseAt(from, to, static_cast<float>(frames[i].Time - glideStart)).Position.z,
                1e-4f);
  }
  EXPECT_GT(frames.back().Time - glideStart, AIGlideSeconds);
  EXPECT_NEAR(frames.size() - glide, 31u, 1u) << "half a second of frames at 60 per second";
  EXPECT_EQ(frames.back().Position, Recorded.Position);

  // Released where recorded, on the recorded line within WorldClass's turn and scale.
  EXPECT_TRUE(rig.lane.Controls().IsBowled());
  EXPECT_FALSE(rig.BallBody().IsKinematic());
  engine::Vec3 v = rig.BallBody().LinearVelocity();
  float turn = engine::Rad2Deg(std::atan2(v.x, v.z) - std::atan2(Recorded.Velocity.x, Recorded.Velocity.z));
  EXPECT_LE(std::fabs(turn), 0.1f + 1e-3f);
  EXPECT_GE(v.Length(), 0.98f * Recorded.Velocity.Length() - 1e-3f);
  EXPECT_LE(v.Length(), 1.02f * Recorded.Velocity.Length() + 1e-3f);
  EXPECT_EQ(rig.scheduler.RunningCount(), 0u) << "the turn ends with the release";
}

TEST(BowlWithAISequence, EndsWithoutABallWhenTheTurnIsOver) {
  AITurnRig rig;
  rig.manager.SetBowlAttribute(0, Recorded.Position, Recorded.Rotation, Recorded.Velocity, Recorded.Torque);
  bool active = true;
  rig.Start(AIDifficulty::Amateur, [&] { return active; });
  for (int i = 0; i < 25; ++i) rig.Frame();
  active = false;
  for (int i = 0; i < 60; ++i) rig.Frame();
  EXPECT_EQ(rig.lane.BowledCount(), 0);
  EXPECT_EQ(rig.scheduler.RunningCount(), 0u);
}

TEST(BowlWithAISequence, ARackMissingFromTheTableIsStillBowledAndLoggedOnce) {
  AITurnRig rig;
  rig.manager.SelectOilMap(0);
  rig.manager.SetBowlAttribute(0, Recorded.Position, Recorded.Rotation, Recorded.Velocity, Recorded.Torque);
  engine::LogCapture log;
  for (int turn = 0; turn < 2; ++turn) {
    rig.lane.Controls().Reset();
    rig.lane.Lane().Pins().SetPinsForSpare({0, 1, 3, 6});  // key 75, not in the table
    int before = rig.lane.BowledCount();
    rig.Start(AIDifficulty::WorldClass);
    for (int i = 0; i < 60 && rig.lane.BowledCount() == before; ++i) rig.Frame();
    ASSERT_EQ(rig.lane.BowledCount(), before + 1) << "turn " << turn;
    // A straight ball: all its spin about the axis across its path.
    engine::Vec3 v = rig.BallBody().LinearVelocity();
    engine::Vec3 w = rig.BallBody().AngularVelocity();
    EXPECT_NEAR(engine::Dot(v.Normalized(), w.Normalized()), 0, 0.03f);
    // Aimed among the pins that still stand (3, 5, 6, 8, 9, 10: from the 8 to the 10).
    engine::Vec3 p = rig.BallBody().Position();
    float xAtPins = p.x + v.x / v.z * (lane_geometry::HeadPinZ - p.z);
    EXPECT_GT(xAtPins, -0.16f);
    EXPECT_LT(xAtPins, 0.46f);
  }
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("TenPinHouseOilPatternAIManager has no entry for key 75"));
}
