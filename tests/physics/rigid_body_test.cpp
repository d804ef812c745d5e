#include <gtest/gtest.h>

#include <cmath>

#include "engine/log.h"
#include "physics/physics_test_scene.h"

using namespace physics_test;

TEST(RigidBody, BoxRestingOnGroundStaysStillAndFallsAsleep) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto box = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0.3f, 0.11f, -0.2f}, 2.0f);
  StepSeconds(world, 1.0f);
  float maxSpeed = 0;
  for (int i = 0; i < 240; ++i) {
    world.Step(Dt);
    maxSpeed = std::max(maxSpeed, box->LinearVelocity().Length());
  }
  EXPECT_LT(maxSpeed, 0.02f);
  EXPECT_NEAR(box->Position().y, 0.1f, 0.003f);
  EXPECT_NEAR(box->Position().x, 0.3f, 0.001f);
  EXPECT_NEAR(box->Position().z, -0.2f, 0.001f);
  EXPECT_GT(UpOf(*box).y, 0.9999f);
  EXPECT_TRUE(box->IsSleeping());
  box->WakeUp();
  EXPECT_FALSE(box->IsSleeping());
}

// A tall box tilted 20 degrees on its edge: with the centre of mass in the middle it topples,
// with it low it rights itself. The pose reported is the box's, not its centre of mass's.
TEST(RigidBody, CentreOfMassDecidesTippingWhilePoseStaysTheObjects) {
  const float tilt = Deg2Rad(20);
  const Vec3 half{0.05f, 0.2f, 0.05f};
  // Lowest corner (-0.05, -0.2) rotated about z by tilt, just above the ground.
  float lowest = -half.x * std::sin(tilt) - half.y * std::cos(tilt);
  Vec3 start{0, -lowest + 0.001f, 0};
  Quat rotation = Quat::AxisAngle({0, 0, 1}, tilt);

  struct Case {
    Vec3 centerOfMass;
    bool rightsItself;
  };
  for (const Case& c : {Case{{0, 0, 0}, false}, Case{{0, -0.17f, 0}, true}}) {
    PhysicsWorld world;
    auto ground = MakeGround(world, 0.8f);
    RigidBodyDef def;
    def.BodyShape = Shape::Box(half);
    def.Position = start;
    def.Rotation = rotation;
    def.CenterOfMass = c.centerOfMass;
    RigidBody box(world, std::move(def));
    EXPECT_NEAR(box.Position().x, start.x, 1e-6f);
    EXPECT_NEAR(box.Position().y, start.y, 1e-6f);
    Vec3 expectedCenter = start + rotation.Rotate(c.centerOfMass);
    EXPECT_NEAR(box.WorldCenterOfMass().x, expectedCenter.x, 1e-6f);
    EXPECT_NEAR(box.WorldCenterOfMass().y, expectedCenter.y, 1e-6f);

    StepSeconds(world, 3.0f);
    if (c.rightsItself) {
      EXPECT_GT(UpOf(box).y, 0.999f) << "low centre of mass";
      EXPECT_NEAR(box.Position().y, half.y, 0.005f);  // the box's centre, not the mass centre
    } else {
      EXPECT_LT(std::abs(UpOf(box).y), 0.1f) << "centred mass topples";
      EXPECT_NEAR(box.Position().y, half.x, 0.005f);  // lying on its side
    }
  }
}

TEST(RigidBody, SetCentreOfMassKeepsPoseAndMotion) {
  PhysicsWorld world(NoGravity());
  auto box = MakeBox(world, {0.1f, 0.2f, 0.1f}, {1, 2, 3});
  box->SetPose({1, 2, 3}, Quat::AxisAngle({1, 0, 0}, 0.3f));
  box->SetLinearVelocity({1, 0, 0});
  Quat before = box->Rotation();
  box->SetCenterOfMass({0, -0.1f, 0});
  EXPECT_NEAR(box->Position().y, 2, 1e-6f);
  EXPECT_NEAR(box->Rotation().x, before.x, 1e-6f);
  EXPECT_NEAR(box->LinearVelocity().x, 1, 1e-6f);
  StepSeconds(world, 1.0f);
  EXPECT_NEAR(box->Position().x, 2, 1e-3f);
}

// The inertia a body gets: computed from its solid about the centre of mass, or given.
TEST(RigidBody, InertiaFromShapeOrGiven) {
  PhysicsWorld world(NoGravity());
  auto box = MakeBox(world, {0.1f, 0.2f, 0.3f}, {}, 12.0f);
  // Solid box: m (b^2 + c^2) / 12 with full side lengths.
  EXPECT_NEAR(box->Inertia().x, 12.0f * (0.16f + 0.36f) / 12.0f, 1e-5f);
  EXPECT_NEAR(box->Inertia().y, 12.0f * (0.04f + 0.36f) / 12.0f, 1e-5f);
  box->SetCenterOfMass({0, 0.1f, 0});  // parallel axis: + m d^2 about x and z
  EXPECT_NEAR(box->Inertia().x, 0.52f + 12.0f * 0.01f, 1e-5f);
  EXPECT_NEAR(box->Inertia().y, 0.40f, 1e-5f);

  // A 15 lb ball with the radius of gyration of a real ball (2.5 in).
  RigidBodyDef def;
  def.BodyShape = Shape::Sphere(0.108f);
  def.Mass = 6.804f;
  float k = 2.5f * 0.0254f;
  def.Inertia = Vec3{6.804f * k * k, 6.804f * k * k, 6.804f * k * k};
  RigidBody ball(world, std::move(def));
  EXPECT_NEAR(ball.Inertia().y, 0.02743f, 1e-4f);
  // A torque impulse turns it by exactly L / I.
  ball.ApplyImpulse({0, 0, 0.01f}, ball.WorldCenterOfMass() + Vec3{0.1f, 0, 0});  // about -y
  EXPECT_NEAR(ball.AngularVelocity().y, -0.001f / 0.02743f, 1e-3f);
}

TEST(RigidBody, MaxAngularVelocityClampsSetsChangesAndContacts) {
  PhysicsWorld world(NoGravity());
  RigidBodyDef def;
  def.BodyShape = Shape::Sphere(0.1f);
  def.MaxAngularVelocity = 7;
  RigidBody ball(world, std::move(def));
  ball.SetAngularVelocity({0, 50, 0});
  EXPECT_NEAR(ball.AngularVelocity().Length(), 7, 1e-4f);
  ball.SetAngularVelocity({3, 0, 0});
  ball.AddAngularVelocityChange({0, 0, 4});  // (3, 0, 4): |5| passes unchanged
  EXPECT_NEAR(ball.AngularVelocity().z, 4, 1e-5f);
  ball.AddAngularVelocityChange({30, 0, 40});
  EXPECT_NEAR(ball.AngularVelocity().Length(), 7, 1e-4f);
  EXPECT_NEAR(ball.AngularVelocity().x / ball.AngularVelocity().z, 0.75f, 1e-4f);

  // A glancing hit from a fast ball spins it (through friction) no faster than the limit.
  ball.ResetPose({0, 0, 0}, {});
  auto striker = MakeSphere(world, 0.1f, {-1, 0, 0.1f});
  striker->SetLinearVelocity({20, 0, 0});
  float fastest = 0;
  for (int i = 0; i < 30; ++i) {
    world.Step(Dt);
    fastest = std::max(fastest, ball.AngularVelocity().Length());
  }
  EXPECT_GT(fastest, 6.9f);  // the hit did try to spin it
  EXPECT_LE(fastest, 7.0f + 1e-3f);
  EXPECT_GT(striker->AngularVelocity().Length(), 20.0f);  // the unlimited one spins freely
  ball.SetMaxAngularVelocity(-1);                         // refused, limit kept
  EXPECT_EQ(ball.MaxAngularVelocity(), 7);
}

// A 2 cm sphere at 14 m/s moves 11.7 cm a step, past a 5 mm wall between two steps.
TEST(RigidBody, ContinuousCollisionStopsTunnellingThroughThinBox) {
  for (bool ccd : {false, true}) {
    PhysicsWorld world(NoGravity());
    auto wall = MakeBox(world, {0.0025f, 1, 1}, {1.0025f, 0, 0}, 1, BodyType::Static);
    RigidBodyDef def;
    def.BodyShape = Shape::Sphere(0.02f);
    def.LinearVelocity = {14, 0, 0};
    if (ccd) {
      def.CcdMotionThreshold = 0.01f;
      def.CcdSweptSphereRadius = 0.015f;
    }
    RigidBody ball(world, std::move(def));
    StepSeconds(world, 0.25f);
    if (ccd) {
      EXPECT_LT(ball.Position().x, 1.0f) << "with continuous collision";
      EXPECT_LT(ball.LinearVelocity().x, 1.0f);
    } else {
      EXPECT_GT(ball.Position().x, 1.5f) << "without it the scene really does tunnel";
    }
  }
}

TEST(RigidBody, KinematicBodyPushesDynamicOneWithItsMotionVelocity) {
  PhysicsWorld world;
  auto ground = MakeGround(world, 0.3f);
  auto pusher = MakeBox(world, {0.1f, 0.1f, 0.3f}, {-0.5f, 0.1f, 0}, 1, BodyType::Kinematic);
  auto crate = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0, 0.1f, 0}, 1);
  StepSeconds(world, 0.5f);
  for (int i = 1; i <= 120; ++i) {
    pusher->MoveKinematic({-0.5f + i * Dt, 0.1f, 0}, {});
    world.Step(Dt);
    ASSERT_NEAR(pusher->Position().x, -0.5f + i * Dt, 1e-5f);  // unmoved by the contact
  }
  EXPECT_NEAR(pusher->LinearVelocity().x, 1.0f, 1e-3f);
  EXPECT_GT(crate->Position().x, 0.6f);  // front face of the pusher ends at 0.6
  EXPECT_NEAR(crate->LinearVelocity().x, 1.0f, 0.1f);
  // Standing still again: no implied velocity.
  world.Step(Dt);
  EXPECT_NEAR(pusher->LinearVelocity().x, 0, 1e-6f);
}

TEST(RigidBody, SwitchingKinematicAndBack) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto ball = MakeSphere(world, 0.1f, {0, 1, 0}, 1, BodyType::Kinematic);
  StepSeconds(world, 0.5f);
  EXPECT_NEAR(ball->Position().y, 1, 1e-6f);  // kinematic: no gravity
  ball->SetKinematic(false);
  ball->SetLinearVelocity({0, 0, 2});
  StepSeconds(world, 0.25f);
  EXPECT_LT(ball->Position().y, 0.8f);
  EXPECT_GT(ball->Position().z, 0.45f);
  ball->SetKinematic(true);
  EXPECT_EQ(ball->LinearVelocity().Length(), 0);
  Vec3 held = ball->Position();
  StepSeconds(world, 0.25f);
  EXPECT_EQ(ball->Position(), held);
}

TEST(RigidBody, CollisionOffLetsBodyFallThroughAndEndsItsContacts) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto box = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0, 0.1f, 0});
  EventLog log;
  log.Listen(*box);
  StepSeconds(world, 0.5f);
  ASSERT_EQ(log.Begins.size(), 1u);
  box->SetCollisionEnabled(false);
  StepSeconds(world, 1.0f);
  EXPECT_LT(box->Position().y, -3.0f);
  EXPECT_EQ(log.Ends.size(), 1u);
  EXPECT_EQ(log.Begins.size(), 1u);  // nothing touched on the way down
  EXPECT_FALSE(world.RayTestWorld({0, 5, 0}, {0, -1, 0}, 100, false, ground.get()));

  box->SetCollisionEnabled(true);
  box->ResetPose({0, 0.5f, 0}, {});
  StepSeconds(world, 1.0f);
  EXPECT_NEAR(box->Position().y, 0.1f, 0.005f);
}

TEST(RigidBody, DisabledBodyLeavesSimulationAndComesBack) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto box = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0, 1, 0});
  box->SetEnabled(false);
  StepSeconds(world, 0.5f);
  EXPECT_EQ(box->Position().y, 1.0f);
  box->SetEnabled(true);
  StepSeconds(world, 1.5f);
  EXPECT_NEAR(box->Position().y, 0.1f, 0.005f);
}

// Bullet would join bodies whose padded broadphase boxes overlap into one island, so a ball
// touching one pin would wake its sleeping neighbours a foot away; only touching bodies join.
TEST(RigidBody, AContactWakesOnlyTheBodiesItTouches) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto hit = MakeBox(world, {0.06f, 0.19f, 0.06f}, {0, 0.19f, 0.5f}, 1.5f);
  auto neighbour = MakeBox(world, {0.06f, 0.19f, 0.06f}, {0.25f, 0.19f, 0.75f}, 1.5f);
  auto ball = MakeSphere(world, 0.108f, {0, 0.108f, -0.5f}, 6.8f);
  StepSeconds(world, 1.5f);
  ASSERT_TRUE(hit->IsSleeping());
  ASSERT_TRUE(neighbour->IsSleeping());
  ball->SetLinearVelocity({0, 0, 4});
  bool hitWoke = false;
  for (int i = 0; i < 60; ++i) {
    world.Step(Dt);
    hitWoke = hitWoke || !hit->IsSleeping();
    ASSERT_TRUE(neighbour->IsSleeping()) << "step " << i;
    if (hit->Position().z > 0.55f) break;  // pushed, not yet near the neighbour
  }
  EXPECT_TRUE(hitWoke);
}

TEST(RigidBody, BadInputIsLoggedAndRefused) {
  LogCapture capture;
  PhysicsWorld world;
  RigidBodyDef noShape;
  RigidBody body(world, std::move(noShape));  // gets a small sphere
  EXPECT_TRUE(capture.Contains("has no shape"));
  body.SetPose({NAN, 0, 0}, {});
  EXPECT_TRUE(capture.Contains("not finite"));
  EXPECT_EQ(body.Position(), Vec3(0, 0, 0));
  body.SetMass(-2);
  EXPECT_EQ(body.Mass(), 1);
  world.Step(0);
  world.Step(NAN);
  EXPECT_EQ(world.StepCount(), 0u);
  EXPECT_FALSE(Shape::ConvexHull(std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  std::vector<Vec3> tri{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  std::vector<std::uint32_t> badIndex{0, 1, 3};
  EXPECT_FALSE(Shape::TriangleMesh(tri, badIndex));
  body.BodyShape().SetFriction(0.3f);
  body.BodyShape().SetFriction(NAN);
  body.BodyShape().SetRestitution(-1);
  EXPECT_EQ(body.BodyShape().Friction(), 0.3f);
  EXPECT_EQ(body.BodyShape().Material().Restitution, 0);
  EXPECT_TRUE(capture.Contains("friction nan must be finite"));
}

// Bodies and joints may outlive their world or be destroyed in any order.
TEST(RigidBody, DestructionInAnyOrderIsSafe) {
  auto world = std::make_unique<PhysicsWorld>();
  auto ground = MakeGround(*world);
  auto bar = MakeBox(*world, {0.5f, 0.05f, 0.05f}, {0.5f, 1, 0});
  auto joint = std::make_unique<HingeJoint>(*world, HingeJointDef{bar.get(), nullptr, {0, 1, 0}, {0, 0, 1}});
  StepSeconds(*world, 0.1f);
  bar.reset();  // joint goes inert
  EXPECT_FALSE(joint->IsActive());
  StepSeconds(*world, 0.1f);
  auto box = MakeBox(*world, {0.1f, 0.1f, 0.1f}, {0, 0.1f, 0});
  world.reset();
  box.reset();
  ground.reset();
  joint.reset();
}
