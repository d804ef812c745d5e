#include <gtest/gtest.h>

#include "lane/lane_geometry.h"
#include "lane/lane_world.h"
#include "lane/oil_friction.h"
#include "lane/unit_conversion_helper.h"
#include "engine/log.h"

namespace {

constexpr float Step = 1.0f / 120;

// A ball sliding without spin slows at mu × g until it rolls: the deceleration over the first
// steps shows the ball-lane coefficient the contact really used.
float MeasuredFriction(int oilPattern, float hookRating, float x, float z) {
  engine::PhysicsWorld world;
  auto lane = LaneWorld::Build(world);
  Ball& ball = lane->GetBall();
  ball.Friction = GetBallFriction(hookRating);
  ball.OilMapChoice.PreferredOilPatternIndex = oilPattern;
  engine::RigidBody& body = ball.Body();
  body.SetKinematic(false);
  body.ResetPose({x, lane_geometry::BallRadius, z}, {}, {0, 0, 3});
  for (int i = 0; i < 3; ++i) lane->RunFixedStep(Step);  // settle onto the lane
  float before = body.LinearVelocity().z;
  const int steps = 6;
  for (int i = 0; i < steps; ++i) lane->RunFixedStep(Step);
  float after = body.LinearVelocity().z;
  return (before - after) / (steps * Step) / 9.81f;
}

TEST(BallFriction, TheBallLaneCoefficientIsOilFactorTimesFriction) {
  const float feet = 0.3048f;
  struct Case {
    const char* Name;
    int Pattern;
    float HookRating, X, Z;
    float Expected;
  };
  const Case cases[] = {
      {"House past 42 ft", 0, 8, 0, 44 * feet, 0.99f * GetBallFriction(8)},
      {"House heavy oil up front", 0, 8, 0, 3 * feet, 0},
      {"Cheetah dry past 33 ft", 2, 10, 0, 35 * feet, GetBallFriction(10)},
      {"Cheetah dry, lowest rating", 2, 1, 0, 35 * feet, GetBallFriction(1)},
      {"Bear third layer at the edge", 8, 8, -0.5f, 5, (1 - 0.15f) * GetBallFriction(8)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(MeasuredFriction(c.Pattern, c.HookRating, c.X, c.Z), c.Expected, 0.004f) << c.Name;
  }
}

TEST(BallFriction, AnIndexOutOfRangePlaysOnHouseOil) {
  engine::PhysicsWorld world;
  auto lane = LaneWorld::Build(world);
  Ball& ball = lane->GetBall();
  ball.OilMapChoice.PreferredOilPatternIndex = 12;
  engine::LogCapture log;
  ball.ChooseOilMap();
  EXPECT_EQ(ball.ActiveOilMap(), nullptr);
  EXPECT_TRUE(log.Contains("12"));
  ball.Body().ResetPose({0, lane_geometry::BallRadius, 1}, {});
  EXPECT_EQ(ball.OilFactor(), 0);  // House's full oil at the front centre
}

TEST(BallFriction, BallHasTheMassAndInertiaOfARealBall) {
  engine::PhysicsWorld world;
  BallSettings settings;
  settings.WeightInPounds = 14;
  settings.CenterOfMassOffset = {0, -0.002f, 0};
  Ball ball(world, settings, {0, 1, 0});
  const float mass = UnitConversionHelper::PoundToKilogram(14);
  EXPECT_FLOAT_EQ(ball.Body().Mass(), mass);
  EXPECT_NEAR(ball.Body().CenterOfMass().y, -0.002f, 1e-6f);
  const float k = 2.5f * 0.0254f;
  EXPECT_NEAR(ball.Body().Inertia().x, mass * k * k, 1e-6f);
  EXPECT_NEAR(ball.Body().Inertia().x / (mass * lane_geometry::BallRadius * lane_geometry::BallRadius), 0.346f, 0.002f);
}

}  // namespace
