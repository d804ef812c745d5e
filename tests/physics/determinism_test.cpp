#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>

#include "physics/physics_test_scene.h"

using namespace physics_test;

namespace {

// A rough pin: a hull of rings, 0.38 m tall, 0.121 m at the belly.
std::unique_ptr<Shape> PinHull() {
  const float heights[] = {0, 0.05f, 0.114f, 0.2f, 0.254f, 0.3f, 0.36f, 0.381f};
  const float radii[] = {0.0286f, 0.05f, 0.0605f, 0.045f, 0.023f, 0.03f, 0.02f, 0.005f};
  std::vector<Vec3> points;
  for (int ring = 0; ring < 8; ++ring) {
    for (int k = 0; k < 12; ++k) {
      float a = 2 * Pi * k / 12;
      points.push_back({radii[ring] * std::cos(a), heights[ring], radii[ring] * std::sin(a)});
    }
  }
  return Shape::ConvexHull(points);
}

struct Rack {
  PhysicsWorld world;
  std::unique_ptr<RigidBody> lane = MakeGround(world, 1.0f, CombineMode::Multiply);
  std::vector<std::unique_ptr<RigidBody>> pins;
  std::unique_ptr<RigidBody> ball;

  Rack() {
    const float spacing = 0.3048f;
    for (int row = 0; row < 4; ++row) {
      for (int i = 0; i <= row; ++i) {
        RigidBodyDef def;
        def.BodyShape = PinHull();
        def.BodyShape->SetFriction(0.2f);
        def.Mass = 1.53f;
        def.CenterOfMass = Vec3{0, 0.146f, 0};
        def.Position = {(i - row * 0.5f) * spacing, 0, 18.29f + row * spacing * 0.866f};
        pins.push_back(std::make_unique<RigidBody>(world, std::move(def)));
      }
    }
    RigidBodyDef def;
    def.BodyShape = Shape::Sphere(0.108f);
    def.BodyShape->SetFriction(0.1f);
    def.Mass = 6.8f;
    def.CcdMotionThreshold = 0.05f;
    def.CcdSweptSphereRadius = 0.1f;
    ball = std::make_unique<RigidBody>(world, std::move(def));
    Launch();
  }

  void Launch() { ball->ResetPose({0.06f, 0.108f, 15}, {}, {-0.1f, 0, 8}, {0, 0, -20}); }

  std::vector<float> Snapshot() const {
    std::vector<float> values;
    auto add = [&](const RigidBody& body) {
      Vec3 p = body.Position();
      Quat q = body.Rotation();
      values.insert(values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    };
    for (const auto& pin : pins) add(*pin);
    add(*ball);
    return values;
  }
};

bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Everything a step hands on to the next of one body, bit for bit: pose, both velocities and
// whether it sleeps.
struct BodyState {
  Vec3 Position, LinearVelocity, AngularVelocity;
  Quat Rotation;
  bool IsSleeping;

  explicit BodyState(const RigidBody& body)
      : Position(body.Position()), LinearVelocity(body.LinearVelocity()),
        AngularVelocity(body.AngularVelocity()), Rotation(body.Rotation()), IsSleeping(body.IsSleeping()) {}

  bool operator==(const BodyState& other) const {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return same(Position, other.Position) && same(LinearVelocity, other.LinearVelocity) &&
           same(AngularVelocity, other.AngularVelocity) && same(Rotation, other.Rotation) &&
           IsSleeping == other.IsSleeping;
  }
};

std::string Describe(const BodyState& s) {
  std::ostringstream out;
  out << std::setprecision(9) << "position (" << s.Position.x << ", " << s.Position.y << ", " << s.Position.z
      << ") rotation (" << s.Rotation.x << ", " << s.Rotation.y << ", " << s.Rotation.z << ", " << s.Rotation.w
      << ") velocity (" << s.LinearVelocity.x << ", " << s.LinearVelocity.y << ", " << s.LinearVelocity.z
      << ") angular (" << s.AngularVelocity.x << ", " << s.AngularVelocity.y << ", " << s.AngularVelocity.z << ")"
      << (s.IsSleeping ? " asleep" : " awake");
  return out.str();
}

// Steps two worlds side by side and compares every body after every step. Empty when they
// agree throughout; else the first step and body that differ, with both states.
std::string FirstDifference(PhysicsWorld& a, PhysicsWorld& b, int steps) {
  if (a.Bodies().size() != b.Bodies().size()) return "the worlds hold different numbers of bodies";
  for (int step = 1; step <= steps; ++step) {
    a.Step(Dt);
    b.Step(Dt);
    for (std::size_t i = 0; i < a.Bodies().size(); ++i) {
      const BodyState first(*a.Bodies()[i]), second(*b.Bodies()[i]);
      if (!(first == second)) {
        return "step " + std::to_string(step) + ", body " + std::to_string(i) + " (" + a.Bodies()[i]->Name() +
               "): " + Describe(first) + " against " + Describe(second);
      }
    }
  }
  return "";
}

}  // namespace

TEST(Determinism, SameRunTwiceGivesBitIdenticalBodiesAfterEveryStep) {
  Rack first, second;
  EXPECT_EQ(FirstDifference(first.world, second.world, static_cast<int>(3.0f / Dt + 0.5f)), "");
  // The shot really scattered the pins (so the comparison covers a busy scene).
  int moved = 0;
  for (std::size_t i = 0; i < first.pins.size(); ++i)
    moved += first.pins[i]->Position().y > 0.01f || UpOf(*first.pins[i]).y < 0.9f;
  EXPECT_GE(moved, 3);
}

// The comparison itself: a nudge to the rolling ball of one world is named at the next step.
TEST(Determinism, TheComparisonNamesTheFirstStepAndBodyThatDiffer) {
  Rack first, second;
  StepSeconds(first.world, 0.2f);
  StepSeconds(second.world, 0.2f);
  second.ball->SetAngularVelocity(second.ball->AngularVelocity() + Vec3{0, 1e-3f, 0});
  const std::string difference = FirstDifference(first.world, second.world, 10);
  const std::size_t body = static_cast<std::size_t>(
      std::find(second.world.Bodies().begin(), second.world.Bodies().end(), second.ball.get()) -
      second.world.Bodies().begin());
  EXPECT_EQ(difference.rfind("step 1, body " + std::to_string(body) + " (", 0), 0u) << difference;
}

// Pin reset and replay put bodies back and run again: after ResetPose nothing of the old
// contacts may carry over, so a second shot from the same start matches a fresh world's.
TEST(Determinism, ResetPoseClearsContactsSoARerunMatchesAFreshWorld) {
  Rack reused;
  StepSeconds(reused.world, 3.0f);
  std::vector<float> fresh = [] {
    Rack other;
    StepSeconds(other.world, 0.5f);
    return other.Snapshot();
  }();
  // Put everything back as built, then shoot again.
  Rack reference;
  for (std::size_t i = 0; i < reused.pins.size(); ++i) {
    reused.pins[i]->ResetPose(reference.pins[i]->Position(), reference.pins[i]->Rotation());
  }
  reused.Launch();
  StepSeconds(reused.world, 0.5f);
  std::vector<float> again = reused.Snapshot();
  ASSERT_EQ(again.size(), fresh.size());
  float worst = 0;
  for (std::size_t i = 0; i < fresh.size(); ++i) worst = std::max(worst, std::abs(again[i] - fresh[i]));
  EXPECT_LT(worst, 1e-3f);
}

TEST(Determinism, StandingRackStaysPutUntouched) {
  Rack rack;
  rack.ball->SetEnabled(false);
  StepSeconds(rack.world, 3.0f);
  for (const auto& pin : rack.pins) {
    EXPECT_GT(UpOf(*pin).y, 0.9999f);
    EXPECT_LT(std::abs(pin->Position().y), 0.002f);
    EXPECT_TRUE(pin->IsSleeping());
  }
}

// The lane tool runs one world per thread: worlds share nothing (not even the anchor of joints
// to the world), so each thread's run equals the same run alone.
TEST(Determinism, WorldsOnSeveralThreadsRunAsAlone) {
  auto run = [] {
    Rack rack;
    auto bar = MakeBox(rack.world, {0.6f, 0.05f, 0.05f}, {0, 0.8f, 19.5f}, 8);
    HingeJointDef def;
    def.BodyA = bar.get();
    def.Anchor = {0, 0.8f, 19.45f};
    def.Axis = {1, 0, 0};
    def.UseSpring = true;
    def.SpringStiffness = 50;
    def.SpringDamping = 10;
    def.SpringTarget = 0.5f;
    HingeJoint sweep(rack.world, def);
    StepSeconds(rack.world, 1.0f);
    std::vector<float> values = rack.Snapshot();
    values.push_back(sweep.Angle());
    return values;
  };
  std::vector<float> alone = run();
  std::vector<std::vector<float>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&result, &run] { result = run(); });
  for (auto& thread : threads) thread.join();
  for (const auto& result : results) EXPECT_TRUE(BitIdentical(result, alone));
}
