#include <gtest/gtest.h>

#include "physics/physics_test_scene.h"

using namespace physics_test;

TEST(RayTest, OneShapeIsHitAndOthersInTheWayIgnored) {
  PhysicsWorld world(NoGravity());
  auto nearBox = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0, 0, 2}, 1, BodyType::Static);
  auto farBall = MakeSphere(world, 0.2f, {0, 0, 5}, 1, BodyType::Kinematic);
  Vec3 origin{0, 0, 0};
  Vec3 along{0, 0, 3};  // not unit: normalised by the test

  auto hit = world.RayTest(farBall->BodyShape(), origin, along, 100);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->Distance, 4.8f, 1e-3f);
  EXPECT_NEAR(hit->Point.z, 4.8f, 1e-3f);
  EXPECT_NEAR(hit->Normal.z, -1, 1e-3f);
  EXPECT_EQ(hit->Body, farBall.get());
  EXPECT_EQ(hit->HitShape, &farBall->BodyShape());

  auto first = world.RayTest(nearBox->BodyShape(), origin, along, 100);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->Distance, 1.9f, 1e-3f);
  EXPECT_FALSE(world.RayTest(farBall->BodyShape(), origin, along, 4.5f));     // too short
  EXPECT_FALSE(world.RayTest(farBall->BodyShape(), origin, {0, 1, 0}, 100));  // aimed away
  EXPECT_FALSE(world.RayTest(farBall->BodyShape(), origin, {0, 0, 0}, 100));  // no direction

  // The shape follows its body, and collision off does not hide it from this test.
  farBall->SetPose({1, 0, 5}, {});
  farBall->SetCollisionEnabled(false);
  EXPECT_FALSE(world.RayTest(farBall->BodyShape(), origin, along, 100));
  auto moved = world.RayTest(farBall->BodyShape(), {1, 0, 0}, along, 100);
  ASSERT_TRUE(moved);
  EXPECT_NEAR(moved->Distance, 4.8f, 1e-3f);
}

TEST(RayTest, CompoundChildAndCentreOfMassOffset) {
  PhysicsWorld world(NoGravity());
  RigidBodyDef def;
  def.BodyShape = Shape::Compound();
  def.BodyShape->AddChild(Shape::Box({0.1f, 0.1f, 0.1f}), {-1, 0, 0});
  Shape* right = def.BodyShape->AddChild(Shape::Sphere(0.1f), {1, 0, 0});
  def.Position = {0, 0, 3};
  def.Rotation = Quat::AxisAngle({0, 1, 0}, Pi);  // turned round: the sphere is now at x = -1
  def.CenterOfMass = Vec3{0.3f, 0.2f, 0};
  RigidBody body(world, std::move(def));

  auto hit = world.RayTest(*right, {-1, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->Distance, 2.9f, 1e-3f);
  EXPECT_EQ(hit->HitShape, right);
  EXPECT_FALSE(world.RayTest(*right, {1, 0, 0}, {0, 0, 1}, 10));
  auto whole = world.RayTest(body.BodyShape(), {1, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(whole);
  EXPECT_NE(whole->HitShape, right);

  auto worldHit = world.RayTestWorld({-1, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(worldHit);
  EXPECT_EQ(worldHit->Body, &body);
  EXPECT_EQ(worldHit->HitShape, right);
  EXPECT_NEAR(worldHit->Distance, 2.9f, 1e-3f);
}

TEST(RayTest, WorldRaySkipsTriggersUnlessAskedAndTheIgnoredBody) {
  PhysicsWorld world(NoGravity());
  RigidBodyDef def;
  def.Type = BodyType::Static;
  def.IsTrigger = true;
  def.BodyShape = Shape::Box({1, 1, 0.1f});
  def.Position = {0, 0, 1};
  RigidBody sensor(world, std::move(def));
  auto wall = MakeBox(world, {1, 1, 0.1f}, {0, 0, 3}, 1, BodyType::Static);
  auto behind = MakeBox(world, {1, 1, 0.1f}, {0, 0, 5}, 1, BodyType::Static);

  auto plain = world.RayTestWorld({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Body, wall.get());
  auto withTriggers = world.RayTestWorld({0, 0, 0}, {0, 0, 1}, 10, true);
  ASSERT_TRUE(withTriggers);
  EXPECT_EQ(withTriggers->Body, &sensor);
  auto skipping = world.RayTestWorld({0, 0, 0}, {0, 0, 1}, 10, false, wall.get());
  ASSERT_TRUE(skipping);
  EXPECT_EQ(skipping->Body, behind.get());
  EXPECT_FALSE(world.RayTestWorld({0, 0, 0}, {0, 0, -1}, 10));
}

// Thin boxes (thinner than Bullet's default margin) are hit wherever the ray meets them.
TEST(RayTest, ThinBoxIsHitEverywhere) {
  PhysicsWorld world(NoGravity());
  auto plate = MakeBox(world, {1.5f, 0.05f, 0.005f}, {0, 0, 1}, 1, BodyType::Static);
  int misses = 0;
  for (int i = 0; i < 100; ++i) {
    Vec3 origin{-1.45f + 2.9f * i / 99.0f, -0.045f + 0.09f * ((i * 37) % 100) / 99.0f, 0};
    auto hit = world.RayTest(plate->BodyShape(), origin, {0, 0, 1}, 10);
    if (!hit) {
      ++misses;
    } else {
      EXPECT_NEAR(hit->Distance, 0.995f, 1e-3f);
    }
  }
  EXPECT_EQ(misses, 0);
}

// Every kind of leaf is hit exactly where its surface is, from outside only.
TEST(RayTest, EachShapeKindIsHitAtItsSurface) {
  std::vector<Vec3> octahedron{{0.2f, 0, 0},  {-0.2f, 0, 0}, {0, 0.2f, 0},
                               {0, -0.2f, 0}, {0, 0, 0.2f},  {0, 0, -0.2f}};
  const std::vector<HullRing> spindle{{-0.3f, 0.1f}, {0, 0.2f}, {0.3f, 0.1f}};
  struct Case {
    const char* name;
    std::unique_ptr<Shape> shape;
    Vec3 origin;
    Vec3 direction;
    float distance;  // expected, or < 0 for a miss
    Vec3 normal;
  };
  Case cases[] = {
      {"sphere", Shape::Sphere(0.2f), {0, 0, -1}, {0, 0, 1}, 0.8f, {0, 0, -1}},
      {"box edge-on", Shape::Box({0.1f, 0.2f, 0.3f}), {0, 1, 0}, {0, -1, 0}, 0.8f, {0, 1, 0}},
      {"cylinder side", Shape::Cylinder(0.1f, 0.3f), {-1, 0.25f, 0}, {1, 0, 0}, 0.9f, {-1, 0, 0}},
      {"cylinder cap", Shape::Cylinder(0.1f, 0.3f), {0.05f, 1, 0}, {0, -1, 0}, 0.7f, {0, 1, 0}},
      {"cylinder passed by", Shape::Cylinder(0.1f, 0.3f), {-1, 0, 0.11f}, {1, 0, 0}, -1, {}},
      {"capsule cap", Shape::Capsule(0.1f, 0.3f), {0, 1, 0}, {0, -1, 0}, 0.6f, {0, 1, 0}},
      {"capsule side", Shape::Capsule(0.1f, 0.3f), {0, 0, -1}, {0, 0, 1}, 0.9f, {0, 0, -1}},
      {"hull face",
       Shape::ConvexHull(octahedron),
       {1, 1, 1},
       {-1, -1, -1},
       std::sqrt(3.0f) - 0.2f / std::sqrt(3.0f),
       Vec3{1, 1, 1}.Normalized()},
      {"from inside", Shape::Box({0.5f, 0.5f, 0.5f}), {0, 0, 0}, {1, 0, 0}, -1, {}},
      // Two cones base to base: radius 0.2 at y = 0, 0.1 at the caps (y = -0.3 and 0.3).
      {"ring hull slanted side", Shape::RingHull(spindle), {-1, 0.15f, 0}, {1, 0, 0}, 0.85f,
       Vec3{-1, 1.0f / 3, 0}.Normalized()},
      {"ring hull cap", Shape::RingHull(spindle), {0.05f, 1, 0}, {0, -1, 0}, 0.7f, {0, 1, 0}},
      {"ring hull passed by", Shape::RingHull(spindle), {-1, 0.15f, 0.16f}, {1, 0, 0}, -1, {}},
      {"ring hull from inside", Shape::RingHull(spindle), {0, 0.1f, 0}, {0, 1, 0}, -1, {}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world(NoGravity());
    RigidBodyDef def;
    def.Type = BodyType::Static;
    def.BodyShape = std::move(c.shape);
    def.Position = {3, 0, 0};  // placed and turned: the test works in the shape's frame
    def.Rotation = Quat::AxisAngle({0, 1, 0}, Pi / 2);
    RigidBody body(world, std::move(def));
    Quat turn = Quat::AxisAngle({0, 1, 0}, Pi / 2);
    Vec3 origin = Vec3{3, 0, 0} + turn.Rotate(c.origin);
    auto hit = world.RayTest(body.BodyShape(), origin, turn.Rotate(c.direction), 5);
    if (c.distance < 0) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->Distance, c.distance, 1e-4f);
    Vec3 normal = turn.Rotate(c.normal);
    EXPECT_NEAR(Dot(hit->Normal, normal), 1, 1e-4f);
    auto throughWorld = world.RayTestWorld(origin, turn.Rotate(c.direction), 5);
    ASSERT_TRUE(throughWorld);
    EXPECT_NEAR(throughWorld->Distance, c.distance, 1e-4f);
  }
}
