#include <gtest/gtest.h>

#include <cmath>

#include "physics/physics_test_scene.h"

using namespace physics_test;

namespace {

// A 1 m bar along +x hanging on a vertical hinge at its left end (gravity does not turn it).
struct SwingingBar {
  PhysicsWorld world;
  std::unique_ptr<RigidBody> bar = MakeBox(world, {0.5f, 0.05f, 0.05f}, {0.5f, 1, 0}, 10);
  HingeJoint MakeJoint(HingeJointDef def) {
    def.BodyA = bar.get();
    def.Anchor = {0, 1, 0};
    def.Axis = {0, 1, 0};
    return HingeJoint(world, def);
  }
};

}  // namespace

TEST(HingeJoint, SpringReachesItsTargetAndAngleFollowsTheRightHandRule) {
  SwingingBar scene;
  HingeJointDef def;
  def.UseSpring = true;
  def.SpringStiffness = 200;
  def.SpringDamping = 40;
  def.SpringTarget = 1.0f;
  HingeJoint hinge = scene.MakeJoint(def);
  StepSeconds(scene.world, 3.0f);
  EXPECT_NEAR(hinge.Angle(), 1.0f, 0.01f);
  EXPECT_NEAR(hinge.AngularVelocity(), 0, 0.01f);
  // +1 rad about +y takes +x towards -z; the free end is 1 m from the hinge.
  Vec3 end = scene.bar->Position() + scene.bar->Rotation().Rotate({0.5f, 0, 0});
  EXPECT_NEAR(end.x, std::cos(1.0f), 0.01f);
  EXPECT_NEAR(end.z, -std::sin(1.0f), 0.01f);
  EXPECT_NEAR(end.y, 1, 0.005f);

  hinge.SetSpringTarget(-0.5f);
  StepSeconds(scene.world, 3.0f);
  EXPECT_NEAR(hinge.Angle(), -0.5f, 0.01f);
  EXPECT_EQ(hinge.SpringStiffness(), 200);
}

TEST(HingeJoint, LimitsHoldAgainstTheSpringAndStiffSpringsStayStable) {
  SwingingBar scene;
  HingeJointDef def;
  def.UseLimits = true;
  def.LowerLimit = -0.3f;
  def.UpperLimit = 0.3f;
  def.UseSpring = true;
  def.SpringStiffness = 1e5f;  // far stiffer than the step could follow explicitly
  def.SpringDamping = 0;
  def.SpringTarget = 1.0f;
  HingeJoint hinge = scene.MakeJoint(def);
  float largest = 0;
  for (int i = 0; i < 240; ++i) {
    scene.world.Step(Dt);
    largest = std::max(largest, hinge.Angle());
    ASSERT_TRUE(std::isfinite(hinge.Angle()));
  }
  EXPECT_LT(largest, 0.4f);
  EXPECT_NEAR(hinge.Angle(), 0.3f, 0.05f);
  // Free and undamped it swings about the target without gaining energy.
  hinge.DisableLimits();
  float low = 10, high = -10;
  for (int i = 0; i < 600; ++i) {
    scene.world.Step(Dt);
    low = std::min(low, hinge.Angle());
    high = std::max(high, hinge.Angle());
  }
  EXPECT_GT(low, 0.2f);
  EXPECT_LT(high, 1.8f);
  EXPECT_GT(high, 1.5f);
}

// The sweep's case: a bar hanging under gravity from a horizontal hinge, lifted by the spring.
TEST(HingeJoint, SpringLiftsAHangingBarAgainstGravity) {
  PhysicsWorld world;
  auto bar = MakeBox(world, {0.05f, 0.4f, 0.05f}, {0, 0.6f, 0}, 5);  // hangs from y = 1
  HingeJointDef def;
  def.BodyA = bar.get();
  def.Anchor = {0, 1, 0};
  def.Axis = {1, 0, 0};
  def.UseSpring = true;
  def.SpringStiffness = 500;  // stable at the step: sqrt(k / I) dt = 0.18 with I = 1.07 about the hinge
  def.SpringDamping = 50;
  def.SpringTarget = 0;
  HingeJoint hinge(world, def);
  StepSeconds(world, 1.0f);
  EXPECT_NEAR(hinge.Angle(), 0, 0.01f);
  hinge.SetSpringTarget(Deg2Rad(80));
  StepSeconds(world, 3.0f);
  // Gravity's torque m g l sin(a) sags it by about 19.6 sin(80 deg) / 500 rad.
  EXPECT_NEAR(hinge.Angle(), Deg2Rad(80) - 5 * 9.81f * 0.4f * std::sin(Deg2Rad(80)) / 500, 0.005f);
  EXPECT_LT(bar->Position().z, -0.3f);  // +80 degrees about +x takes the hanging end towards -z
}

TEST(HingeJoint, BetweenTwoBodies) {
  PhysicsWorld world(NoGravity());
  auto a = MakeBox(world, {0.5f, 0.05f, 0.05f}, {0.5f, 0, 0});
  auto b = MakeBox(world, {0.5f, 0.05f, 0.05f}, {-0.5f, 0, 0});
  HingeJointDef def;
  def.BodyA = a.get();
  def.BodyB = b.get();
  def.Anchor = {0, 0, 0};
  def.Axis = {0, 0, 1};
  def.UseSpring = true;
  def.SpringStiffness = 50;
  def.SpringDamping = 5;
  def.SpringTarget = 0.8f;
  HingeJoint hinge(world, def);
  StepSeconds(world, 4.0f);
  EXPECT_NEAR(hinge.Angle(), 0.8f, 0.01f);
  // No outside torque: the two turn in opposite senses, total angular momentum stays ~0.
  EXPECT_NEAR(a->AngularVelocity().z + b->AngularVelocity().z, 0, 0.01f);
  Vec3 hingeOnA = a->Position() + a->Rotation().Rotate({-0.5f, 0, 0});
  Vec3 hingeOnB = b->Position() + b->Rotation().Rotate({0.5f, 0, 0});
  EXPECT_LT(Distance(hingeOnA, hingeOnB), 0.002f);
}
