// The broadphase's boxes: tight enough that neighbours a hand apart are no pair, always where the
// body is (also for static and sleeping bodies that are moved by hand).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "physics/physics_test_scene.h"

using namespace physics_test;

namespace {

// Broadphase pairs between two bodies (0 or 1).
int PairsBetween(const PhysicsWorld& world, const RigidBody& a, const RigidBody& b) {
  btOverlappingPairCache* cache = world.BulletWorld()->getBroadphase()->getOverlappingPairCache();
  int count = 0;
  for (int i = 0; i < cache->getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& pair = cache->getOverlappingPairArray()[i];
    const void* first = pair.m_pProxy0->m_clientObject;
    const void* second = pair.m_pProxy1->m_clientObject;
    if ((first == a.BulletBody() && second == b.BulletBody()) || (first == b.BulletBody() && second == a.BulletBody()))
      ++count;
  }
  return count;
}

std::unique_ptr<RigidBody> MakeTwoBoxCompound(PhysicsWorld& world, const Vec3& position) {
  auto shape = Shape::Compound();
  shape->AddChild(Shape::Box({0.06f, 0.1f, 0.06f}), {0, 0.1f, 0});
  shape->AddChild(Shape::Box({0.04f, 0.08f, 0.04f}), {0, 0.28f, 0});
  RigidBodyDef def;
  def.BodyShape = std::move(shape);
  def.Position = position;
  return std::make_unique<RigidBody>(world, std::move(def));
}

}  // namespace

TEST(Broadphase, MovingNeighboursEightCentimetresApartAreNoPairUntilTheyCloseIn) {
  PhysicsWorld world(NoGravity());
  // Two compounds gliding side by side, 8 cm of air between them: Bullet's own 5 cm padding of
  // each box made them a pair (and a compound-compound test) every step.
  auto left = MakeTwoBoxCompound(world, {-0.1f, 0, 0});
  auto right = MakeTwoBoxCompound(world, {0.1f, 0, 0});
  for (RigidBody* body : {left.get(), right.get()}) body->SetLinearVelocity({0, 0, 1});
  for (int i = 0; i < 60; ++i) {
    world.Step(Dt);
    ASSERT_EQ(PairsBetween(world, *left, *right), 0) << "step " << i;
  }
  // Drifting together they become a pair before they touch, and then collide.
  left->SetLinearVelocity({0.5f, 0, 1});
  EventLog log;
  log.Listen(*left);
  bool pairedApart = false;
  for (int i = 0; i < 60 && log.Begins.empty(); ++i) {
    world.Step(Dt);
    pairedApart = pairedApart || (PairsBetween(world, *left, *right) == 1 && log.Begins.empty());
  }
  EXPECT_TRUE(pairedApart);
  ASSERT_FALSE(log.Begins.empty());
  EXPECT_EQ(log.Begins[0].OtherBody, right.get());
  world.Step(Dt);
  EXPECT_GT(right->LinearVelocity().x, 0.05f);  // pushed along, not passed through
}

TEST(Broadphase, StaticAndSleepingBodiesMovedByHandAreMetWhereTheyNowAre) {
  PhysicsWorld world;
  auto ground = MakeGround(world);
  auto wall = MakeBox(world, {0.5f, 0.5f, 0.05f}, {5, 0.5f, 3}, 1, BodyType::Static);
  auto sleeper = MakeBox(world, {0.1f, 0.1f, 0.1f}, {3, 0.1f, 0}, 1);
  StepSeconds(world, 1.5f);
  ASSERT_TRUE(sleeper->IsSleeping());

  // The wall is put across the path of a sliding ball; the sleeping box is put on a shelf in
  // the air and must fall from there.
  wall->SetPose({0, 0.5f, 2}, {});
  sleeper->SetPose({-2, 1, 0}, {});
  auto ball = MakeSphere(world, 0.1f, {0, 0.1f, 0});
  ball->SetLinearVelocity({0, 0, 5});
  StepSeconds(world, 1.0f);
  EXPECT_LT(ball->Position().z, 2.0f);
  EXPECT_NEAR(sleeper->Position().y, 0.1f, 0.01f);
}
