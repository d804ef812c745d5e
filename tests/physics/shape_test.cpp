#include <gtest/gtest.h>

#include <cmath>

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include "engine/log.h"
#include "physics/physics_test_scene.h"

using namespace physics_test;

// Volume, centroid and inertia of the solids, against the textbook formulas.
TEST(Shape, HullMassPropertiesMatchTheSolid) {
  // A hull of a box's corners is that box.
  std::vector<Vec3> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back({i & 1 ? 0.3f : -0.1f, i & 2 ? 0.4f : 0.0f, i & 4 ? 0.1f : -0.1f});
  auto hull = Shape::ConvexHull(corners);
  ASSERT_TRUE(hull);
  EXPECT_NEAR(hull->Volume(), 0.4f * 0.4f * 0.2f, 1e-6f);
  EXPECT_NEAR(hull->CenterOfMass().x, 0.1f, 1e-6f);
  EXPECT_NEAR(hull->CenterOfMass().y, 0.2f, 1e-6f);

  PhysicsWorld world(NoGravity());
  RigidBodyDef fromHull;
  fromHull.BodyShape = std::move(hull);
  fromHull.Mass = 3;
  RigidBody hullBody(world, std::move(fromHull));
  auto boxBody = MakeBox(world, {0.2f, 0.2f, 0.1f}, {}, 3);
  EXPECT_NEAR(hullBody.Inertia().x, boxBody->Inertia().x, 1e-6f);
  EXPECT_NEAR(hullBody.Inertia().y, boxBody->Inertia().y, 1e-6f);
  EXPECT_NEAR(hullBody.Inertia().z, boxBody->Inertia().z, 1e-6f);
  EXPECT_NEAR(hullBody.CenterOfMass().y, 0.2f, 1e-6f);  // the default centre is the solid's

  // A 64-sided prism is nearly a cylinder.
  std::vector<Vec3> prism;
  for (int k = 0; k < 64; ++k) {
    float a = 2 * Pi * k / 64;
    prism.push_back({0.1f * std::cos(a), -0.2f, 0.1f * std::sin(a)});
    prism.push_back({0.1f * std::cos(a), 0.2f, 0.1f * std::sin(a)});
  }
  auto cylinder = Shape::Cylinder(0.1f, 0.2f);
  auto prismShape = Shape::ConvexHull(prism);
  ASSERT_TRUE(prismShape);
  EXPECT_NEAR(prismShape->Volume(), cylinder->Volume(), 0.005f * cylinder->Volume());
}

// A ring hull is the solid of revolution of its outline: two equal rings make a cylinder, a
// ring and a point a cone; rings inside the hull of the others change nothing.
TEST(Shape, RingHullMassPropertiesMatchTheSolid) {
  std::vector<HullRing> cylinderRings{{0, 0.1f}, {0.2f, 0.05f}, {0.4f, 0.1f}};  // the middle one is inside
  auto ringCylinder = Shape::RingHull(cylinderRings);
  ASSERT_TRUE(ringCylinder);
  EXPECT_EQ(ringCylinder->RingOutline().size(), 2u);
  auto cylinder = Shape::Cylinder(0.1f, 0.2f);
  EXPECT_NEAR(ringCylinder->Volume(), cylinder->Volume(), 1e-6f);
  EXPECT_NEAR(ringCylinder->CenterOfMass().y, 0.2f, 1e-6f);
  PhysicsWorld world(NoGravity());
  RigidBodyDef fromRings, fromCylinder;
  fromRings.BodyShape = std::move(ringCylinder);
  fromRings.Mass = fromCylinder.Mass = 3;
  fromCylinder.BodyShape = std::move(cylinder);
  RigidBody ringBody(world, std::move(fromRings)), cylinderBody(world, std::move(fromCylinder));
  EXPECT_NEAR(ringBody.Inertia().x, cylinderBody.Inertia().x, 1e-6f);
  EXPECT_NEAR(ringBody.Inertia().y, cylinderBody.Inertia().y, 1e-6f);

  std::vector<HullRing> coneRings{{0, 0.1f}, {0.3f, 0}};
  auto cone = Shape::RingHull(coneRings);
  ASSERT_TRUE(cone);
  EXPECT_NEAR(cone->Volume(), Pi * 0.01f * 0.3f / 3, 1e-6f);
  EXPECT_NEAR(cone->CenterOfMass().y, 0.075f, 1e-6f);

  struct Bad {
    const char* name;
    std::vector<HullRing> rings;
  };
  const Bad bad[] = {{"one height", {{0.1f, 0.1f}, {0.1f, 0.2f}}},
                     {"no radius", {{0, 0}, {0.2f, 0}}},
                     {"negative radius", {{0, 0.1f}, {0.2f, -0.1f}}},
                     {"not finite", {{0, 0.1f}, {std::nanf(""), 0.1f}}}};
  for (const Bad& b : bad) {
    engine::LogCapture log;
    EXPECT_FALSE(Shape::RingHull(b.rings)) << b.name;
    EXPECT_FALSE(log.Lines().empty()) << b.name;
  }
}

TEST(Shape, CompoundMassPropertiesAndFlattening) {
  // Two equal cubes 1 m apart: centre between them, parallel-axis inertia about it.
  auto inner = Shape::Compound();
  inner->AddChild(Shape::Box({0.1f, 0.1f, 0.1f}), {0.5f, 0, 0});
  auto compound = Shape::Compound();
  compound->AddChild(Shape::Box({0.1f, 0.1f, 0.1f}), {-0.5f, 0, 0});
  compound->AddChild(std::move(inner), {0, 0, 0});  // flattened into the outer compound
  ASSERT_EQ(compound->Children().size(), 2u);
  EXPECT_FALSE(compound->Children()[1]->IsCompound());
  EXPECT_NEAR(compound->Children()[1]->LocalPosition().x, 0.5f, 1e-6f);
  EXPECT_NEAR(compound->CenterOfMass().x, 0, 1e-6f);

  PhysicsWorld world(NoGravity());
  RigidBodyDef def;
  def.BodyShape = std::move(compound);
  def.Mass = 2;
  RigidBody body(world, std::move(def));
  float cube = 1.0f * (0.04f + 0.04f) / 12.0f;  // each cube 1 kg, 0.2 m sides
  EXPECT_NEAR(body.Inertia().x, 2 * cube, 1e-5f);
  EXPECT_NEAR(body.Inertia().y, 2 * (cube + 0.25f), 1e-5f);
  EXPECT_EQ(body.Leaves().size(), 2u);
  EXPECT_EQ(body.Leaves()[0]->Body(), &body);

  // Materials: set on the compound reaches every leaf.
  body.BodyShape().SetFriction(0.7f);
  EXPECT_EQ(body.Leaves()[1]->Friction(), 0.7f);
  body.Leaves()[1]->SetFriction(0.2f);
  EXPECT_EQ(body.Leaves()[0]->Friction(), 0.7f);
}

// A static triangle mesh floor holds a box like a box floor does.
TEST(Shape, StaticTriangleMeshCarriesBodies) {
  PhysicsWorld world;
  std::vector<Vec3> vertices{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  std::vector<std::uint32_t> indices{0, 2, 1, 0, 3, 2};
  RigidBodyDef def;
  def.Type = BodyType::Static;
  def.BodyShape = Shape::TriangleMesh(vertices, indices);
  ASSERT_TRUE(def.BodyShape);
  RigidBody floor(world, std::move(def));
  auto box = MakeBox(world, {0.1f, 0.1f, 0.1f}, {0, 0.5f, 0});
  StepSeconds(world, 1.5f);
  EXPECT_NEAR(box->Position().y, 0.1f, 0.005f);
  auto hit = world.RayTest(floor.BodyShape(), {1, 1, 1}, {0, -1, 0}, 5);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->Distance, 1, 1e-4f);
}

// Shapes keep their true outer size despite Bullet's collision margin.
TEST(Shape, ConvexShapesRestAtTheirTrueSize) {
  struct Case {
    const char* name;
    std::unique_ptr<Shape> shape;
    float restingHeight;  // of the body origin above the ground
  };
  std::vector<Vec3> tetra{{-0.1f, 0, -0.1f}, {0.1f, 0, -0.1f}, {0, 0, 0.1f}, {0, 0.15f, 0}};
  Case cases[] = {
      {"box", Shape::Box({0.03f, 0.01f, 0.03f}), 0.01f},
      {"cylinder", Shape::Cylinder(0.05f, 0.1f), 0.1f},
      {"capsule", Shape::Capsule(0.05f, 0.1f), 0.15f},
      {"hull", Shape::ConvexHull(tetra), 0.0f},
      {"ring hull", Shape::RingHull(std::vector<HullRing>{{-0.1f, 0.03f}, {0, 0.05f}, {0.1f, 0.02f}}), 0.1f},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    auto ground = MakeGround(world);
    RigidBodyDef def;
    def.BodyShape = std::move(c.shape);
    def.Position = {0, c.restingHeight + 0.002f, 0};
    RigidBody body(world, std::move(def));
    StepSeconds(world, 1.0f);
    EXPECT_NEAR(body.Position().y, c.restingHeight, 0.0015f);
  }
}

// Moving a hull in by Bullet's margin keeps its vertex count (every vertex costs time in each
// contact test) and its true size: the lathe-shaped hull stands at y = 0 and is hit at its belly.
TEST(Shape, HullKeepsItsVerticesAndSize) {
  std::vector<Vec3> lathe;
  const float heights[] = {0, 0.05f, 0.114f, 0.2f, 0.3f, 0.38f};
  const float radii[] = {0.0286f, 0.05f, 0.0605f, 0.045f, 0.03f, 0.01f};
  for (int ring = 0; ring < 6; ++ring) {
    for (int k = 0; k < 12; ++k) {
      float a = 2 * Pi * k / 12;
      lathe.push_back({radii[ring] * std::cos(a), heights[ring], radii[ring] * std::sin(a)});
    }
  }
  auto hull = Shape::ConvexHull(lathe);
  ASSERT_TRUE(hull);
  btConvexHullComputer exact;  // the hull of the points, no margin
  exact.compute(&lathe[0].x, sizeof(Vec3), static_cast<int>(lathe.size()), 0, 0);
  EXPECT_EQ(static_cast<btConvexHullShape*>(hull->BulletShape())->getNumPoints(), exact.vertices.size());
  PhysicsWorld world;
  auto ground = MakeGround(world);
  RigidBodyDef def;
  def.BodyShape = std::move(hull);
  def.Position = {0, 0.002f, 0};
  RigidBody pin(world, std::move(def));
  StepSeconds(world, 1.0f);
  EXPECT_NEAR(pin.Position().y, -0.001f, 0.0007f);  // resting at its base, 1 mm sunk
  auto hit = world.RayTestWorld({-1, 0.114f, 0}, {1, 0, 0}, 2, false, ground.get());
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->Point.x, -0.0605f, 0.001f);
}
