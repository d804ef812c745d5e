// What the physics layer costs over plain Bullet: ten convex-hull pins on a box lane hit by a
// 15 lb ball at 8 m/s, simulated at 1/120 s until every body rests (at most 10 s), once through
// engine::PhysicsWorld and once in bare Bullet calls with the same solver settings, shapes,
// masses and coefficients.
// Counters: sim_per_wall (simulated seconds per wall second of stepping) and setup_ms for each,
// and in BM_Overhead the layer's wall time per simulated second over bare Bullet's, the two
// measured side by side in one run (overhead_ratio).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace {

constexpr float Step = 1.0f / 120.0f;
constexpr int MaxSteps = 1200;
constexpr int AwakeSteps = 480;  // the never-sleeping runs simulate a fixed 4 s
constexpr float Inch = 0.0254f;
constexpr float PinMass = 1.531f;          // 3 lb 6 oz
constexpr float PinCenterHeight = 0.146f;  // centre of mass 5.75 in above the base
constexpr float BallMass = 6.804f;         // 15 lb
constexpr float BallRadius = 0.108f;       // 8.5 in across
constexpr float PinFriction = 0.2f;
constexpr float BallFriction = 0.1f;
constexpr float LaneFriction = 1.0f;  // times the other body's own coefficient
constexpr float HullMargin = 0.002f;
constexpr float LaneLength = 19.2f;  // foul line to the end of the pin deck
constexpr float PitDamping = 0.9f;   // the pit's curtain and cushion take the ball's energy

// The static boxes: the lane, a floor under the pin deck and pit, the back wall and two
// kickbacks, so whatever flies comes to rest somewhere.
struct StaticBox {
  engine::Vec3 Half;
  engine::Vec3 Center;
};
const StaticBox Statics[] = {
    {{0.6f, 0.05f, LaneLength / 2}, {0, -0.05f, LaneLength / 2}},
    {{3.0f, 0.05f, 5.0f}, {0, -0.35f, LaneLength}},
    {{3.0f, 1.5f, 0.1f}, {0, 1.0f, LaneLength + 1.0f}},
    {{0.1f, 1.5f, 4.0f}, {-0.9f, 1.0f, LaneLength - 1.0f}},
    {{0.1f, 1.5f, 4.0f}, {0.9f, 1.0f, LaneLength - 1.0f}},
};

// A lathe of rings: 15 in tall, 4.766 in at the belly (the hull fills the neck).
std::vector<engine::Vec3> PinPoints() {
  const float heights[] = {0, 1.0f, 3.0f, 4.5f, 6.0f, 8.0f, 10.0f, 12.0f, 13.5f, 14.6f, 15.0f};
  const float diameters[] = {2.25f, 3.2f, 4.4f, 4.766f, 4.5f, 3.2f, 1.8f, 2.2f, 2.5f, 1.6f, 0.6f};
  std::vector<engine::Vec3> points;
  for (int ring = 0; ring < 11; ++ring) {
    for (int k = 0; k < 12; ++k) {
      float a = 2 * engine::Pi * k / 12;
      float r = 0.5f * diameters[ring] * Inch;
      points.push_back({r * std::cos(a), heights[ring] * Inch, r * std::sin(a)});
    }
  }
  return points;
}

// The ten-pin rack: 12 in between spots, the head pin 60 ft from the foul line.
engine::Vec3 PinSpot(int index) {
  int row = 0;
  while ((row + 1) * (row + 2) / 2 <= index) ++row;
  int inRow = index - row * (row + 1) / 2;
  return {(inRow - row * 0.5f) * 12 * Inch, 0, 18.288f + row * 12 * Inch * 0.8660254f};
}

const engine::Vec3 BallStart{0.06f, BallRadius, 14.0f};
const engine::Vec3 BallVelocity{0, 0, 8.0f};
const float BallInertia = BallMass * (2.5f * Inch) * (2.5f * Inch);

// At rest: asleep, or slower than 2 cm/s and 0.5 rad/s.
bool IsResting(const btVector3& velocity, const btVector3& angular) {
  return velocity.length() < 0.02f && angular.length() < 0.5f;
}
btVector3 FromVec(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The wall time is that of the stepping only: building the world (Bullet's pools, the hulls)
// is the same work either way and is reported apart.
struct Outcome {
  int Steps = 0;
  int Events = 0;
  double StepWall = 0;
  double SetupWall = 0;
};

// --- through the layer ---

Outcome RunLayer(bool awake) {
  using namespace engine;
  auto setupStart = std::chrono::steady_clock::now();
  PhysicsWorld world;
  std::vector<std::unique_ptr<RigidBody>> bodies;
  int events = 0;
  auto count = [&events](const ContactEvent&) { ++events; };

  for (const StaticBox& box : Statics) {
    RigidBodyDef def;
    def.Name = "Static";
    def.Type = BodyType::Static;
    def.BodyShape = Shape::Box(box.Half);
    def.BodyShape->SetFriction(LaneFriction);
    def.BodyShape->SetFrictionCombine(CombineMode::Multiply);
    def.Position = box.Center;
    bodies.push_back(std::make_unique<RigidBody>(world, std::move(def)));
  }
  const std::size_t firstMoving = bodies.size();

  std::vector<Vec3> points = PinPoints();
  for (int i = 0; i < 10; ++i) {
    RigidBodyDef pin;
    pin.Name = "Pin";
    pin.BodyShape = Shape::ConvexHull(points);
    pin.BodyShape->SetFriction(PinFriction);
    pin.BodyShape->SetFrictionCombine(CombineMode::Multiply);
    pin.BodyShape->SetRestitutionCombine(CombineMode::Multiply);
    pin.Mass = PinMass;
    pin.CenterOfMass = Vec3{0, PinCenterHeight, 0};
    pin.Position = PinSpot(i);
    if (awake) pin.LinearSleepThreshold = pin.AngularSleepThreshold = 0;
    bodies.push_back(std::make_unique<RigidBody>(world, std::move(pin)));
    bodies.back()->OnContactBegin = count;
  }

  RigidBodyDef ball;
  ball.Name = "Ball";
  ball.BodyShape = Shape::Sphere(BallRadius);
  ball.BodyShape->SetFriction(BallFriction);
  ball.BodyShape->SetFrictionCombine(CombineMode::Multiply);
  ball.BodyShape->SetRestitutionCombine(CombineMode::Multiply);
  ball.Mass = BallMass;
  ball.Inertia = Vec3{BallInertia, BallInertia, BallInertia};
  ball.Position = BallStart;
  ball.LinearVelocity = BallVelocity;
  if (awake) ball.LinearSleepThreshold = ball.AngularSleepThreshold = 0;
  ball.CcdMotionThreshold = 0.5f * BallRadius;
  ball.CcdSweptSphereRadius = 0.9f * BallRadius;
  bodies.push_back(std::make_unique<RigidBody>(world, std::move(ball)));
  RigidBody& ballBody = *bodies.back();
  ballBody.OnContactBegin = count;
  ballBody.OnContactEnd = count;

  Outcome outcome;
  outcome.SetupWall = Seconds(setupStart);
  auto stepStart = std::chrono::steady_clock::now();
  for (; outcome.Steps < (awake ? AwakeSteps : MaxSteps); ++outcome.Steps) {
    ballBody.BodyShape().SetFriction(BallFriction);  // the game sets the oil friction every step
    if (ballBody.Position().z > LaneLength) ballBody.SetDamping(PitDamping, PitDamping);
    world.Step(Step);
    bool resting = true;
    for (std::size_t i = firstMoving; i < bodies.size(); ++i) {
      const RigidBody& body = *bodies[i];
      resting = resting && (body.IsSleeping() ||
                            IsResting(FromVec(body.LinearVelocity()), FromVec(body.AngularVelocity())));
    }
    if (resting && !awake) break;
  }
  outcome.StepWall = Seconds(stepStart);
  outcome.Events = events;
  return outcome;
}

// --- the same scene in bare Bullet ---

// The inertia the layer computes for the pin (the exact solid of its hull), given to the bare
// pins too so both scenes are the same.
engine::Vec3 PinInertia() {
  engine::PhysicsWorld world;
  engine::RigidBodyDef def;
  def.BodyShape = engine::Shape::ConvexHull(PinPoints());
  def.Mass = PinMass;
  def.CenterOfMass = engine::Vec3{0, PinCenterHeight, 0};
  return engine::RigidBody(world, std::move(def)).Inertia();
}

struct BareWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  bool awake = false;  // nothing ever sleeps

  BareWorld() {
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = 20;
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0;
    info.m_linearSlop = 0.001f;
    info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.setGravity(btVector3(0, -9.81f, 0));
    gDeactivationTime = 0.5f;
  }

  ~BareWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  btRigidBody& Add(btScalar mass, btCollisionShape* shape, const btVector3& inertia, const btTransform& pose,
                   btScalar friction) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = friction;
    info.m_linearSleepingThreshold = awake ? 0.0f : 0.1f;
    info.m_angularSleepingThreshold = awake ? 0.0f : 0.2f;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world.addRigidBody(bodies.back().get());
    return *bodies.back();
  }
};

Outcome RunBare(bool awake) {
  auto setupStart = std::chrono::steady_clock::now();
  BareWorld bare;
  bare.awake = awake;
  for (const StaticBox& box : Statics) {
    auto shape = std::make_unique<btBoxShape>(btVector3(box.Half.x, box.Half.y, box.Half.z));
    shape->setMargin(HullMargin);
    bare.Add(0, shape.get(), btVector3(0, 0, 0),
             btTransform(btQuaternion::getIdentity(), btVector3(box.Center.x, box.Center.y, box.Center.z)),
             LaneFriction);
    bare.shapes.push_back(std::move(shape));
  }
  const std::size_t firstMoving = bare.bodies.size();

  // The pin: the same hull points and margin the layer made (its vertices moved in by the
  // margin), around the centre of mass.
  static const std::unique_ptr<engine::Shape> layerHull = engine::Shape::ConvexHull(PinPoints());
  const auto* layerConvex = static_cast<const btConvexHullShape*>(layerHull->BulletShape());
  auto hull = std::make_unique<btConvexHullShape>();
  for (int i = 0; i < layerConvex->getNumPoints(); ++i)
    hull->addPoint(layerConvex->getUnscaledPoints()[i], false);
  hull->recalcLocalAabb();
  hull->setMargin(layerConvex->getMargin());
  auto pinShape = std::make_unique<btCompoundShape>(true);
  pinShape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, -PinCenterHeight, 0)),
                          hull.get());
  static const engine::Vec3 inertia = PinInertia();  // the same numbers as the layer's pins
  btVector3 pinInertia(inertia.x, inertia.y, inertia.z);
  for (int i = 0; i < 10; ++i) {
    engine::Vec3 spot = PinSpot(i);
    bare.Add(PinMass, pinShape.get(), pinInertia,
             btTransform(btQuaternion::getIdentity(), btVector3(spot.x, spot.y + PinCenterHeight, spot.z)),
             PinFriction);
  }
  bare.shapes.push_back(std::move(hull));
  bare.shapes.push_back(std::move(pinShape));

  auto ballShape = std::make_unique<btSphereShape>(BallRadius);
  btRigidBody& ball =
      bare.Add(BallMass, ballShape.get(), btVector3(BallInertia, BallInertia, BallInertia),
               btTransform(btQuaternion::getIdentity(), btVector3(BallStart.x, BallStart.y, BallStart.z)),
               BallFriction);
  ball.setLinearVelocity(btVector3(BallVelocity.x, BallVelocity.y, BallVelocity.z));
  ball.setCcdMotionThreshold(0.5f * BallRadius);
  ball.setCcdSweptSphereRadius(0.9f * BallRadius);
  bare.shapes.push_back(std::move(ballShape));

  Outcome outcome;
  outcome.SetupWall = Seconds(setupStart);
  auto stepStart = std::chrono::steady_clock::now();
  for (; outcome.Steps < (awake ? AwakeSteps : MaxSteps); ++outcome.Steps) {
    ball.setFriction(BallFriction);
    if (ball.getWorldTransform().getOrigin().z() > LaneLength) ball.setDamping(PitDamping, PitDamping);
    bare.world.stepSimulation(Step, 0, Step);
    bool resting = true;
    for (std::size_t i = firstMoving; i < bare.bodies.size(); ++i) {
      const btRigidBody& body = *bare.bodies[i];
      resting = resting && (body.getActivationState() == ISLAND_SLEEPING ||
                            IsResting(body.getLinearVelocity(), body.getAngularVelocity()));
    }
    if (resting && !awake) break;
  }
  outcome.StepWall = Seconds(stepStart);
  return outcome;
}

template <class Run>
void Simulate(benchmark::State& state, Run run) {
  double simulated = 0, wall = 0, setup = 0;
  for (auto _ : state) {
    Outcome outcome = run();
    wall += outcome.StepWall;
    setup += outcome.SetupWall;
    simulated += outcome.Steps * Step;
    benchmark::DoNotOptimize(outcome);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["sim_per_wall"] = wall > 0 ? simulated / wall : 0;
  state.counters["sim_seconds"] = simulated / n;
  state.counters["setup_ms"] = 1000 * setup / n;
}

void BM_PhysicsLayer(benchmark::State& state) {
  Simulate(state, [] { return RunLayer(false); });
}
void BM_BareBullet(benchmark::State& state) {
  Simulate(state, [] { return RunBare(false); });
}

// Both side by side in each iteration, so the ratio is measured under the same conditions.
// With sleeping (the game's case) the layer also gains from joining only touching bodies into
// islands; with nothing ever asleep (state.range(0) = 1) every body is simulated every step in
// both, which shows what the wrapper itself costs.
void BM_Overhead(benchmark::State& state) {
  bool awake = state.range(0) != 0;
  double layerWall = 0, bareWall = 0, layerSim = 0, bareSim = 0, events = 0;
  for (auto _ : state) {
    Outcome layer = RunLayer(awake);
    Outcome bare = RunBare(awake);
    layerWall += layer.StepWall;
    bareWall += bare.StepWall;
    layerSim += layer.Steps * Step;
    bareSim += bare.Steps * Step;
    events += layer.Events;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["layer_sim_per_wall"] = layerSim / layerWall;
  state.counters["bare_sim_per_wall"] = bareSim / bareWall;
  // Per simulated second, so a different settling time does not count as overhead.
  state.counters["overhead_ratio"] = (layerWall / layerSim) / (bareWall / bareSim);
  state.counters["layer_sim_seconds"] = layerSim / n;
  state.counters["bare_sim_seconds"] = bareSim / n;
  state.counters["layer_contact_events"] = events / n;
}

}  // namespace

BENCHMARK(BM_PhysicsLayer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Overhead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
