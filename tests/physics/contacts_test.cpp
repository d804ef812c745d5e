#include <gtest/gtest.h>

#include <cmath>

#include "physics/physics_test_scene.h"

using namespace physics_test;

TEST(Contacts, DroppedBallBeginsOnceWithImpactVelocityAndEndsOnceWhenLifted) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto ball = MakeSphere(world, 0.1f, {0, 0.6f, 0});  // falls 0.5 m
  EventLog ballLog, groundLog;
  ballLog.Listen(*ball);
  groundLog.Listen(*ground);
  StepSeconds(world, 1.0f);
  ball->SetLinearVelocity({2, 0, 0});  // rolls on: still one contact
  StepSeconds(world, 1.0f);

  ASSERT_EQ(ballLog.Begins.size(), 1u);
  ASSERT_EQ(groundLog.Begins.size(), 1u);
  EXPECT_TRUE(ballLog.Ends.empty());
  const ContactEvent& hit = ballLog.Begins[0];
  EXPECT_EQ(hit.Body, ball.get());
  EXPECT_EQ(hit.OtherBody, ground.get());
  EXPECT_EQ(hit.OwnShape, &ball->BodyShape());
  EXPECT_EQ(hit.OtherShape, &ground->BodyShape());
  float impact = std::sqrt(2 * 9.81f * 0.5f);
  EXPECT_NEAR(hit.RelativeVelocity.y, -impact, 0.05f * impact);
  EXPECT_NEAR(hit.Normal.y, 1, 1e-3f);
  EXPECT_NEAR(hit.Point.y, 0, 0.01f);
  EXPECT_GT(hit.NormalImpulse, 0);
  // The ground hears the mirror image.
  EXPECT_NEAR(groundLog.Begins[0].RelativeVelocity.y, impact, 0.05f * impact);
  EXPECT_NEAR(groundLog.Begins[0].Normal.y, -1, 1e-3f);
  EXPECT_EQ(groundLog.Begins[0].OtherBody, ball.get());

  ball->ResetPose({0, 3, 0}, {});
  world.Step(Dt);
  EXPECT_EQ(ballLog.Ends.size(), 1u);
  EXPECT_EQ(groundLog.Ends.size(), 1u);
  StepSeconds(world, 0.2f);
  EXPECT_EQ(ballLog.Ends.size(), 1u);
  EXPECT_EQ(ballLog.Begins.size(), 1u);
}

// The begin event comes in the step the impact happens, with the approach speed: also when the
// solver stops a body while it is still a little apart (speculative contact) and when continuous
// collision makes the contact (Bullet's predictive contacts never reach the manifold list).
TEST(Contacts, BeginComesWithTheImpactStepAndApproachSpeed) {
  struct Case {
    const char* name;
    float speed;
    float gap;  // start distance between the surfaces
    bool ccd;
  };
  const Case cases[] = {
      {"slow, starting close", 1.0f, 0.004f, false},
      {"fast with continuous collision", 6.5f, 0.2f, true},
      {"fastest with continuous collision", 14.0f, 0.3f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world(NoGravity());
    auto target = MakeBox(world, {0.06f, 0.2f, 0.06f}, {0.06f, 0, 0}, 1.5f);
    RigidBodyDef def;
    def.BodyShape = Shape::Sphere(0.108f);
    def.Mass = 6.8f;
    def.Position = {-0.108f - c.gap, 0, 0};
    def.LinearVelocity = {c.speed, 0, 0};
    if (c.ccd) {
      def.CcdMotionThreshold = 0.054f;
      def.CcdSweptSphereRadius = 0.097f;
    }
    RigidBody ball(world, std::move(def));
    EventLog ballLog, targetLog;
    ballLog.Listen(ball);
    targetLog.Listen(*target);
    std::uint64_t impactStep = 0, beginStep = 0;
    ball.OnContactBegin = [&](const ContactEvent& e) {
      ballLog.Begins.push_back(e);
      beginStep = world.StepCount();
    };
    for (int i = 0; i < 60; ++i) {
      world.Step(Dt);
      if (!impactStep && ball.LinearVelocity().x < 0.999f * c.speed) impactStep = world.StepCount();
    }
    ASSERT_NE(impactStep, 0u);
    ASSERT_EQ(ballLog.Begins.size(), 1u);
    EXPECT_EQ(targetLog.Begins.size(), 1u);
    EXPECT_EQ(beginStep, impactStep);
    EXPECT_NEAR(ballLog.Begins[0].RelativeVelocity.x, c.speed, 0.02f * c.speed);
    EXPECT_NEAR(ballLog.Begins[0].Normal.x, -1, 0.05f);
    EXPECT_EQ(ballLog.Begins[0].OtherShape, &target->BodyShape());
    EXPECT_GT(ballLog.Begins[0].NormalImpulse, 0);
  }
}

// A lane and a gutter as two boxes of one static compound: the ball rolling off the lane hears
// the gutter begin and the lane end, each naming the leaf shape.
TEST(Contacts, EventsNameTheLeafShapeOfACompound) {
  PhysicsWorld world;
  RigidBodyDef def;
  def.Type = BodyType::Static;
  def.BodyShape = Shape::Compound();
  Shape* lane = def.BodyShape->AddChild(Shape::Box({0.5f, 0.05f, 5}), {0, -0.05f, 0});
  Shape* gutter = def.BodyShape->AddChild(Shape::Box({0.12f, 0.05f, 5}), {0.62f, -0.1f, 0});
  lane->Name = "Lane";
  gutter->Name = "Gutter";
  RigidBody alley(world, std::move(def));
  auto ball = MakeSphere(world, 0.1f, {0.2f, 0.1f, 0});
  EventLog log;
  log.Listen(*ball);
  StepSeconds(world, 0.3f);
  ASSERT_EQ(log.Begins.size(), 1u);
  EXPECT_EQ(log.Begins[0].OtherShape, lane);
  ball->SetLinearVelocity({1.0f, 0, 0});
  StepSeconds(world, 0.6f);  // rolls into the gutter, to x about 0.64
  ASSERT_EQ(log.Begins.size(), 2u);
  EXPECT_EQ(log.Begins[1].OtherShape, gutter);
  ASSERT_EQ(log.Ends.size(), 1u);
  EXPECT_EQ(log.Ends[0].OtherShape, lane);
}

TEST(Contacts, ListenerMayDestroyABodyAndThePartnerHearsTheEnd) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto a = MakeSphere(world, 0.1f, {0, 0.1f, 0});
  auto b = MakeSphere(world, 0.1f, {1, 0.1f, 0});
  EventLog groundLog;
  groundLog.Listen(*ground);
  int aBegins = 0;
  a->OnContactBegin = [&](const ContactEvent&) {
    ++aBegins;
    b.reset();  // destroyed from inside a listener
  };
  StepSeconds(world, 0.2f);
  EXPECT_EQ(aBegins, 1);
  StepSeconds(world, 0.1f);
  ASSERT_EQ(groundLog.Ends.size(), 1u);
  EXPECT_EQ(groundLog.Ends[0].OtherBody, nullptr);  // the other side is gone
}

TEST(Contacts, TriggerReportsEnterAndExitWithoutPushing) {
  PhysicsWorld world;
  RigidBodyDef def;
  def.Type = BodyType::Static;
  def.IsTrigger = true;
  def.BodyShape = Shape::Box({0.5f, 0.1f, 0.5f});
  def.Position = {0, 2, 0};
  RigidBody sensor(world, std::move(def));
  auto ball = MakeSphere(world, 0.05f, {0, 3, 0});
  EventLog sensorLog, ballLog;
  sensorLog.Listen(sensor);
  ballLog.Listen(*ball);
  StepSeconds(world, 1.0f);  // falls 4.9 m, through the trigger

  ASSERT_EQ(sensorLog.Enters.size(), 1u);
  ASSERT_EQ(sensorLog.Exits.size(), 1u);
  EXPECT_EQ(sensorLog.Enters[0].OtherBody, ball.get());
  EXPECT_EQ(sensorLog.Enters[0].OtherShape, &ball->BodyShape());
  EXPECT_EQ(ballLog.Enters.size(), 1u);
  EXPECT_EQ(ballLog.Enters[0].OtherBody, &sensor);
  EXPECT_TRUE(sensorLog.Begins.empty());
  EXPECT_NEAR(ball->LinearVelocity().y, -9.81f, 0.01f);  // free fall, untouched
  EXPECT_NEAR(ball->Position().y, 3 - 0.5f * 9.81f, 0.05f);

  // A kinematic body moved through it counts too.
  auto carried = MakeSphere(world, 0.05f, {-2, 2, 0}, 1, BodyType::Kinematic);
  for (int i = 1; i <= 240; ++i) {
    carried->MoveKinematic({-2 + i * 4.0f / 240, 2, 0}, {});
    world.Step(Dt);
  }
  EXPECT_EQ(sensorLog.Enters.size(), 2u);
  EXPECT_EQ(sensorLog.Exits.size(), 2u);
}

// A box on a 20 degree slope (tan = 0.364) slides at g (sin - mu cos) when the combined
// coefficient is below tan and holds when above. The slope has friction 1 with Multiply, so
// the box's own friction is the coefficient.
TEST(Contacts, FrictionCombinationGivesTheChosenCoefficient) {
  const float slope = Deg2Rad(20);
  struct Case {
    float groundFriction;
    CombineMode groundMode;
    float boxFriction;
    CombineMode boxMode;
    float expected;  // the coefficient the contact must use
  };
  const Case cases[] = {
      {1.0f, CombineMode::Multiply, 0.30f, CombineMode::Average, 0.30f},
      {1.0f, CombineMode::Multiply, 0.45f, CombineMode::Average, 0.45f},
      {0.2f, CombineMode::Average, 0.4f, CombineMode::Average, 0.30f},
      {0.9f, CombineMode::Average, 0.2f, CombineMode::Minimum, 0.20f},
      {0.1f, CombineMode::Maximum, 0.2f, CombineMode::Multiply, 0.20f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    PhysicsWorld world;
    Quat tilt = Quat::AxisAngle({0, 0, 1}, slope);
    RigidBodyDef ground;
    ground.Type = BodyType::Static;
    ground.BodyShape = Shape::Box({5, 0.5f, 5});
    ground.BodyShape->SetFriction(c.groundFriction);
    ground.BodyShape->SetFrictionCombine(c.groundMode);
    ground.Rotation = tilt;
    ground.Position = tilt.Rotate({0, -0.5f, 0});
    RigidBody slopeBody(world, std::move(ground));
    RigidBodyDef def;
    def.BodyShape = Shape::Box({0.1f, 0.05f, 0.1f});
    def.BodyShape->SetFriction(c.boxFriction);
    def.BodyShape->SetFrictionCombine(c.boxMode);
    def.Rotation = tilt;
    def.Position = tilt.Rotate({0, 0.05f, 0});
    RigidBody box(world, std::move(def));
    StepSeconds(world, 0.1f);
    Vec3 start = box.Position();
    StepSeconds(world, 1.0f);
    float travelled = Distance(box.Position(), start);
    float accel = 9.81f * (std::sin(slope) - c.expected * std::cos(slope));
    if (accel > 0) {
      float expectedTravel = 0.5f * accel + accel * 0.1f;  // already moving after the first 0.1 s
      EXPECT_NEAR(travelled, expectedTravel, 0.1f * expectedTravel);
    } else {
      EXPECT_LT(travelled, 0.002f);
    }
  }
}

// The ball's friction changes every step with the oil: a new value must act on a contact that
// already exists.
TEST(Contacts, FrictionChangedDuringContactActsAtOnce) {
  PhysicsWorld world;
  const float slope = Deg2Rad(20);
  Quat tilt = Quat::AxisAngle({0, 0, 1}, slope);
  RigidBodyDef ground;
  ground.Type = BodyType::Static;
  ground.BodyShape = Shape::Box({5, 0.5f, 5});
  ground.BodyShape->SetFriction(1.0f);
  ground.BodyShape->SetFrictionCombine(CombineMode::Multiply);
  ground.Rotation = tilt;
  ground.Position = tilt.Rotate({0, -0.5f, 0});
  RigidBody slopeBody(world, std::move(ground));
  RigidBodyDef def;
  def.BodyShape = Shape::Box({0.1f, 0.05f, 0.1f});
  def.BodyShape->SetFriction(0.6f);
  def.Rotation = tilt;
  def.Position = tilt.Rotate({0, 0.05f, 0});
  RigidBody box(world, std::move(def));
  StepSeconds(world, 0.5f);
  Vec3 held = box.Position();
  box.BodyShape().SetFriction(0.1f);
  box.WakeUp();
  StepSeconds(world, 0.5f);
  float accel = 9.81f * (std::sin(slope) - 0.1f * std::cos(slope));
  EXPECT_NEAR(Distance(box.Position(), held), 0.5f * accel * 0.25f, 0.02f);
}

TEST(Contacts, CombineRuleTable) {
  using M = CombineMode;
  EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, M::Average, 0.6f, M::Average), 0.4f);
  EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, M::Average, 0.6f, M::Minimum), 0.2f);
  EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, M::Multiply, 0.6f, M::Minimum), 0.12f);
  EXPECT_FLOAT_EQ(CombineMaterialValues(0.2f, M::Multiply, 0.6f, M::Maximum), 0.6f);
  EXPECT_FLOAT_EQ(CombineMaterialValues(0.6f, M::Maximum, 0.2f, M::Average), 0.6f);
}

// Restitution: an elastic ball on an elastic floor bounces back near its height; none stays down.
TEST(Contacts, RestitutionSetsTheBounce) {
  for (float restitution : {0.0f, 0.8f}) {
    PhysicsWorld world;
    auto ground = MakeGround(world);
    ground->BodyShape().SetRestitution(restitution);
    auto ball = MakeSphere(world, 0.1f, {0, 1.1f, 0});
    ball->BodyShape().SetRestitution(restitution);
    StepSeconds(world, 0.45f);  // lands at about 0.45 s
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
      world.Step(Dt);
      highest = std::max(highest, ball->Position().y - 0.1f);
    }
    if (restitution == 0) {
      EXPECT_LT(highest, 0.01f);
    } else {
      EXPECT_NEAR(highest, 0.64f, 0.08f);  // e^2 of 1 m
    }
  }
}

// Two boxes pressed 5 cm into each other fly apart no faster than the depenetration limit.
TEST(Contacts, MaxDepenetrationVelocityLimitsThePushOut) {
  for (float limit : {Unlimited, 0.2f}) {
    PhysicsWorld world(NoGravity());
    auto a = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0, 0, 0});
    auto b = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0.15f, 0, 0});
    a->SetMaxDepenetrationVelocity(limit);
    b->SetMaxDepenetrationVelocity(limit);
    world.Step(Dt);
    float separation = b->Position().x - a->Position().x;
    float pushSpeed = (separation - 0.15f) / Dt;
    if (std::isfinite(limit)) {
      EXPECT_LE(pushSpeed, 2 * limit + 1e-3f);  // both bodies move at up to the limit
    } else {
      EXPECT_GT(pushSpeed, 1.0f);  // Bullet alone corrects 20 % of 5 cm a step: 1.2 m/s
    }
  }
}

// A ball spinning about the vertical on the floor touches it in one point: only spinning friction
// stops the twist; rolling friction brings a rolling ball to rest.
TEST(Contacts, SpinningAndRollingFrictionResistTwistAndRoll) {
  for (float resistance : {0.0f, 0.01f}) {
    SCOPED_TRACE(resistance);
    PhysicsWorld world;
    auto ground = MakeGround(world, 1.0f, CombineMode::Multiply);
    ground->BodyShape().SetSpinningFriction(1.0f);
    ground->BodyShape().SetRollingFriction(1.0f);
    auto spinner = MakeSphere(world, 0.1f, {0, 0.1f, 0});
    spinner->BodyShape().SetFrictionCombine(CombineMode::Multiply);
    spinner->BodyShape().SetSpinningFriction(resistance);
    spinner->SetAngularVelocity({0, 10, 0});
    auto roller = MakeSphere(world, 0.1f, {1, 0.1f, 0});
    roller->BodyShape().SetFrictionCombine(CombineMode::Multiply);
    roller->BodyShape().SetRollingFriction(resistance);
    roller->SetLinearVelocity({0, 0, 1});
    roller->SetAngularVelocity({10, 0, 0});  // rolling already
    StepSeconds(world, 2.0f);
    if (resistance == 0) {
      EXPECT_GT(spinner->AngularVelocity().y, 9.9f);
      EXPECT_GT(roller->LinearVelocity().z, 0.99f);
    } else {
      EXPECT_LT(std::abs(spinner->AngularVelocity().y), 0.1f);
      EXPECT_LT(roller->LinearVelocity().Length(), 0.05f);
    }
  }
}
