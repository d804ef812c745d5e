// The rack key, the strength's variation and the glide to the release pose.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai_glide.h"
#include "ai/ai_rack_key.h"
#include "ai/ai_variation.h"
#include "engine/physics/physics.h"
#include "lane/pins_manager.h"

namespace {

float AngleAboutVerticalDegrees(const engine::Vec3& from, const engine::Vec3& to) {
  return engine::Rad2Deg(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
}

float RotationDot(const engine::Quat& a, const engine::Quat& b) {
  return std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

}  // namespace

TEST(AIRackKey, IsTheMaskOfTheDisabledPins) {
  EXPECT_EQ(RackKeyFromDisabledPins({}), 0);
  EXPECT_EQ(RackKeyFromDisabledPins({0, 1, 3}), 11);
  EXPECT_EQ(RackKeyFromDisabledPins({0, 1, 3, 6}), 75);
  EXPECT_EQ(RackKeyFromDisabledPins({31}), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(RackKeyFromDisabledPins({33}), 2) << "the shift is taken modulo 32";
  EXPECT_EQ(StandingPinsOfKey(75), (std::vector<int>{2, 4, 5, 7, 8, 9}));

  engine::PhysicsWorld world;
  PinsManager pins(world, {});
  EXPECT_EQ(RackKey(pins), 0);
  pins.SetPinsForSpare({0, 1, 3, 6});  // pins 1, 2, 4 and 7 fell
  EXPECT_EQ(RackKey(pins), 75);
  pins.ResetPins();
  EXPECT_EQ(RackKey(pins), 0);
}

TEST(AIVariation, StaysInTheStrengthsRangesAndDrawsAngleThenScales) {
  struct Case {
    AIDifficulty Difficulty;
    float Angle, ScaleMin, ScaleMax;
  };
  const Case cases[] = {
      {AIDifficulty::Amateur, 0.75f, 0.85f, 1.15f},
      {AIDifficulty::Professional, 0.45f, 0.95f, 1.05f},
      {AIDifficulty::WorldClass, 0.1f, 0.98f, 1.02f},
      {static_cast<AIDifficulty>(7), 0, 1, 1},
  };
  const BowlAttribute recorded{{0.1f, 0.11f, 0.03f}, {0.7f, 0, 0, 0.7f}, {0.4f, 0, 8.5f}, {7, 4, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Difficulty));
    AIVariationRange range = AIVariationRangeFor(c.Difficulty);
    EXPECT_FLOAT_EQ(range.AngleMinDegrees, -c.Angle);
    EXPECT_FLOAT_EQ(range.AngleMaxDegrees, c.Angle);
    EXPECT_FLOAT_EQ(range.ScaleMin, c.ScaleMin);
    EXPECT_FLOAT_EQ(range.ScaleMax, c.ScaleMax);

    engine::Random random(42), same(42);
    float widestAngle = 0;
    for (int i = 0; i < 2000; ++i) {
      AIVariation v = DrawAIVariation(c.Difficulty, random);
      // The order of the draws: α, then s_v, then s_t.
      EXPECT_EQ(v.AngleDegrees, same.Range(-c.Angle, c.Angle));
      EXPECT_EQ(v.VelocityScale, same.Range(c.ScaleMin, c.ScaleMax));
      EXPECT_EQ(v.TorqueScale, same.Range(c.ScaleMin, c.ScaleMax));
      ASSERT_GE(v.VelocityScale, c.ScaleMin);
      ASSERT_LE(v.VelocityScale, c.ScaleMax);
      widestAngle = std::max(widestAngle, std::fabs(v.AngleDegrees));

      BowlAttribute varied = ApplyAIVariation(recorded, v);
      EXPECT_EQ(varied.Position, recorded.Position);
      EXPECT_EQ(varied.Rotation, recorded.Rotation);
      EXPECT_NEAR(AngleAboutVerticalDegrees(recorded.Velocity, varied.Velocity), v.AngleDegrees, 1e-3f);
      EXPECT_NEAR(varied.Velocity.Length(), recorded.Velocity.Length() * v.VelocityScale, 1e-4f);
      EXPECT_FLOAT_EQ(varied.Velocity.y, 0);
      EXPECT_EQ(varied.Torque, recorded.Torque * v.TorqueScale) << "the spin is scaled, not turned";
    }
    EXPECT_GE(widestAngle, 0.97f * c.Angle) << "the whole range is used";
  }
}

TEST(AIGlide, StartsAtTheStanceEasesAndEndsAtTheRelease) {
  const AIGlidePose start{{0, 0.108f, -0.8f}, engine::Quat::Euler(0, 0, 0)};
  const AIGlidePose target{{0.2f, 0.108f, 0.03f}, engine::Quat::Euler(90, 2, 30)};
  AIGlidePose first = GlidePoseAt(start, target, 0);
  EXPECT_EQ(first.Position, start.Position);
  EXPECT_NEAR(RotationDot(first.Rotation, start.Rotation), 1, 1e-6f);

  AIGlidePose middle = GlidePoseAt(start, target, 0.25f);  // u = ½, f = ½
  EXPECT_NEAR(middle.Position.x, 0.1f, 1e-6f);
  EXPECT_NEAR(middle.Position.z, -0.385f, 1e-6f);
  AIGlidePose early = GlidePoseAt(start, target, 0.05f);  // u = 0.1, f = 0.028
  EXPECT_NEAR(early.Position.x, 0.2f * 0.028f, 1e-6f);

  for (float t : {0.5f, 0.8f}) {
    AIGlidePose end = GlidePoseAt(start, target, t);
    EXPECT_NEAR(end.Position.x, target.Position.x, 1e-6f);
    EXPECT_NEAR(end.Position.z, target.Position.z, 1e-6f);
    EXPECT_NEAR(RotationDot(end.Rotation, target.Rotation), 1, 1e-6f);
  }
  // The same rotation written with the opposite sign is not a turn the long way round.
  AIGlidePose flipped{target.Position, {-target.Rotation.x, -target.Rotation.y, -target.Rotation.z, -target.Rotation.w}};
  EXPECT_NEAR(RotationDot(GlidePoseAt(start, flipped, 0.25f).Rotation, middle.Rotation), 1, 1e-5f);
}
