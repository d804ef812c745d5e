#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <mutex>
#include <unordered_set>

#include "engine/invariant.h"
#include "engine/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/ray_cast.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// Bullet fattens every broadphase box by 5 cm so a slowly moving body need not be re-inserted each
// step; but then bodies a hand apart (a dense crowd of them) are broadphase pairs all the time, and
// every such pair of compounds costs a full child-tree test per step. 5 mm keeps those pairs
// apart; the boxes still include the contact threshold and the motion of the step.
constexpr btScalar BroadphaseMargin = 0.005f;

RigidBody* BodyOf(const btCollisionObject* object) {
  return object ? static_cast<RigidBody*>(object->getUserPointer()) : nullptr;
}

// Two leaf shapes of two bodies, the lower serial first.
struct PairKey {
  std::uint64_t SerialA = 0;
  int LeafA = 0;
  std::uint64_t SerialB = 0;
  int LeafB = 0;
  auto operator<=>(const PairKey&) const = default;
};

struct PairState {
  PairKey Key;
  RigidBody* A = nullptr;
  RigidBody* B = nullptr;
  float MinDistance = BT_LARGE_FLOAT;
  Vec3 PointSum;  // of the points within the end distance
  int PointCount = 0;
  Vec3 NormalSum;     // pointing from B towards A
  float Impulse = 0;  // normal impulse the solver gave the pair this step
};

// Adds one manifold point to the samples of its leaf pair (merged later by key).
void AddSample(std::vector<PairState>& samples, RigidBody* body0, RigidBody* body1,
               const btManifoldPoint& point, bool fromSolver) {
  if (body0 == body1) return;
  bool swap = body1->Serial() < body0->Serial();
  Vec3 onA = FromBullet(point.getPositionWorldOnA());
  Vec3 onB = FromBullet(point.getPositionWorldOnB());
  int leaf0 = body0->LeafIndexAt(point.m_index0, onA);
  int leaf1 = body1->LeafIndexAt(point.m_index1, onB);
  PairKey key = swap ? PairKey{body1->Serial(), leaf1, body0->Serial(), leaf0}
                     : PairKey{body0->Serial(), leaf0, body1->Serial(), leaf1};
  Vec3 normalOnB = FromBullet(point.m_normalWorldOnB);  // from body1 towards body0
  Vec3 normal = swap ? -normalOnB : normalOnB;
  float impulse = fromSolver ? point.getAppliedImpulse() : 0.0f;
  // The points of one manifold nearly always belong to one leaf pair: summed at once, there are
  // a few samples per touching pair to sort rather than one per point.
  if (!samples.empty() && samples.back().Key == key) {
    PairState& into = samples.back();
    into.MinDistance = std::min(into.MinDistance, point.getDistance());
    into.PointSum += (onA + onB) * 0.5f;
    ++into.PointCount;
    into.NormalSum += normal;
    into.Impulse += impulse;
    return;
  }
  PairState pair;
  pair.A = swap ? body1 : body0;
  pair.B = swap ? body0 : body1;
  pair.Key = key;
  pair.MinDistance = point.getDistance();
  pair.PointSum = (onA + onB) * 0.5f;
  pair.PointCount = 1;
  pair.NormalSum = normal;
  pair.Impulse = impulse;
  samples.push_back(pair);
}

// The sequential-impulse solver, with two things Bullet lacks done on every contact just before
// it is solved: the friction, restitution, rolling and spinning friction come from the two leaf
// shapes' current materials (so a friction changed every step applies at once, with our combine
// rule), and the penetration the solver sees is limited so that no body is pushed out faster than
// its maximum depenetration velocity. Afterwards angular velocities are clamped to each body's
// limit, and every point that took an impulse is noted for the contact events: that includes the
// speculative and continuous-collision (predictive) contacts, which stop a body while still a
// little apart and which Bullet frees before the step ends.
class LayerSolver : public btSequentialImpulseConstraintSolver {
public:
  std::vector<PairState>* Samples = nullptr;

  btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                      int numManifolds, btTypedConstraint** constraints, int numConstraints,
                      const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                      btDispatcher* dispatcher) override {
    for (int i = 0; i < numManifolds; ++i) PrepareContacts(*manifolds[i], info);
    btScalar result = btSequentialImpulseConstraintSolver::solveGroup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer,
        dispatcher);
    for (int i = 0; i < numBodies; ++i) {
      if (RigidBody* body = BodyOf(bodies[i])) body->ClampAngularVelocity();
    }
    if (Samples) {
      for (int i = 0; i < numManifolds; ++i) {
        RigidBody* body0 = BodyOf(manifolds[i]->getBody0());
        RigidBody* body1 = BodyOf(manifolds[i]->getBody1());
        if (!body0 || !body1) continue;
        for (int j = 0; j < manifolds[i]->getNumContacts(); ++j) {
          const btManifoldPoint& point = manifolds[i]->getContactPoint(j);
          if (point.getAppliedImpulse() > 0) AddSample(*Samples, body0, body1, point, true);
        }
      }
    }
    return result;
  }

private:
  static void PrepareContacts(btPersistentManifold& manifold, const btContactSolverInfo& info) {
    RigidBody* body0 = BodyOf(manifold.getBody0());
    RigidBody* body1 = BodyOf(manifold.getBody1());
    if (!body0 || !body1) return;
    float maxPush = std::min(body0->MaxDepenetrationVelocity(), body1->MaxDepenetrationVelocity());
    // The solver pushes out at |penetration| * erp / dt; the larger erp bounds both paths.
    btScalar deepest = std::isfinite(maxPush) ? -maxPush * info.m_timeStep / std::max(info.m_erp, info.m_erp2)
                                              : -BT_LARGE_FLOAT;
    for (int j = 0; j < manifold.getNumContacts(); ++j) {
      btManifoldPoint& point = manifold.getContactPoint(j);
      const Shape* shape0 = body0->Leaves()[static_cast<std::size_t>(
          body0->LeafIndexAt(point.m_index0, FromBullet(point.getPositionWorldOnA())))];
      const Shape* shape1 = body1->Leaves()[static_cast<std::size_t>(
          body1->LeafIndexAt(point.m_index1, FromBullet(point.getPositionWorldOnB())))];
      const PhysicsMaterial& a = shape0->Material();
      const PhysicsMaterial& b = shape1->Material();
      point.m_combinedFriction =
          CombineMaterialValues(a.Friction, a.FrictionCombine, b.Friction, b.FrictionCombine);
      point.m_combinedRollingFriction =
          CombineMaterialValues(a.RollingFriction, a.FrictionCombine, b.RollingFriction, b.FrictionCombine);
      point.m_combinedSpinningFriction =
          CombineMaterialValues(a.SpinningFriction, a.FrictionCombine, b.SpinningFriction, b.FrictionCombine);
      // Bullet adds the spinning row only along with the rolling rows.
      if (point.m_combinedSpinningFriction > 0 && point.m_combinedRollingFriction <= 0) {
        point.m_combinedRollingFriction = 1e-7f;
      }
      point.m_combinedRestitution =
          CombineMaterialValues(a.Restitution, a.RestitutionCombine, b.Restitution, b.RestitutionCombine);
      if (point.m_distance1 < deepest) point.m_distance1 = deepest;
    }
  }
};

struct PendingEvent {
  bool Begin = false;
  bool Trigger = false;
  RigidBody* Body = nullptr;  // receiver
  std::uint64_t BodySerial = 0;
  Shape* OwnShape = nullptr;
  RigidBody* Other = nullptr;  // null when the other body was destroyed
  std::uint64_t OtherSerial = 0;
  Shape* OtherShape = nullptr;
  Vec3 Point;
  Vec3 Normal;
  Vec3 RelativeVelocity;
  float Impulse = 0;
};

Vec3 PointVelocityAtStepStart(const Vec3& linear, const Vec3& angular, const Vec3& center,
                              const Vec3& point) {
  return linear + Cross(angular, point - center);
}

}  // namespace

// Bullet joins bodies into one simulation island whenever their broadphase boxes overlap, and
// those boxes are padded (5 cm and more), so bodies standing a foot apart form one island and a
// touch on one wakes the whole rack. Here only bodies that really touch (a manifold with
// points) are joined; joints and continuous-collision contacts are joined by Bullet after this.
class ContactIslandManager : public btSimulationIslandManager {
public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      btCollisionObject* object = objects[i];
      if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
      object->setCompanionId(-1);
      object->setHitFraction(1);
    }
    initUnionFind(index);
    for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
      const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
      const btCollisionObject* a = manifold->getBody0();
      const btCollisionObject* b = manifold->getBody1();
      if (manifold->getNumContacts() > 0 && a->mergesSimulationIslands() && b->mergesSimulationIslands()) {
        getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
      }
    }
  }
};

class LayerDynamicsWorld : public btDiscreteDynamicsWorld {
public:
  LayerDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                     btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    // Replaced the way Bullet made it, so Bullet's destructor frees it the same way.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(ContactIslandManager), 16)) ContactIslandManager();
    m_ownsIslandManager = true;
  }
};

// Which leaf pairs touch, step to step, and the events that follow.
struct PhysicsWorld::Impl {
  std::vector<PairState> touching;  // sorted by key
  std::vector<PairState> scratch;
  std::vector<PendingEvent> events;
  std::vector<PendingEvent> orphanEnds;  // ends owed to partners of destroyed bodies
  // Buffers kept from step to step so a step allocates nothing once the scene is running.
  std::vector<PendingEvent> begins;
  std::vector<PairState> stillTouching;
  std::vector<PendingEvent> spareDelivering;
  std::unordered_set<const RigidBody*> live;
};

PhysicsWorld::PhysicsWorld(const PhysicsWorldSettings& worldSettings)
    : settings(worldSettings), impl(std::make_unique<Impl>()) {
  collisionConfiguration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<btCollisionDispatcher>(collisionConfiguration.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  auto layerSolver = std::make_unique<LayerSolver>();
  layerSolver->Samples = &impl->scratch;
  solver = std::move(layerSolver);
  dynamicsWorld = std::make_unique<LayerDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                       collisionConfiguration.get());
  btContactSolverInfo& info = dynamicsWorld->getSolverInfo();
  int iterations = settings.SolverIterations;
  settings.SolverIterations = PhysicsWorldSettings{}.SolverIterations;
  info.m_numIterations = settings.SolverIterations;
  SetSolverIterations(iterations);
  info.m_splitImpulse = settings.SplitImpulse ? 1 : 0;
  info.m_erp = settings.Erp;
  info.m_erp2 = settings.Erp2;
  info.m_globalCfm = settings.Cfm;
  // Bullet only splits penetrations deeper than this (4 cm by default) and pushes shallower ones
  // out through the velocity, which makes a ball landing from 0.5 m bounce with no restitution.
  // At 0 every penetration is recovered by the split position correction.
  info.m_splitImpulsePenetrationThreshold = 0;
  info.m_linearSlop = settings.RestingPenetration;
  // Pairs are processed in the order of the bodies' creation, not of the pair cache's history,
  // so a scene put back with ResetPose runs as it ran the first time.
  dynamicsWorld->getDispatchInfo().m_deterministicOverlappingPairs = true;
  // Sleeping and static bodies keep their broadphase boxes: a racked deck is mostly asleep. Every
  // place that moves such a body (SetPose, re-adding to the world) updates its box itself.
  dynamicsWorld->setForceUpdateAllAabbs(false);
  // Friction along two directions: a standing body cannot creep sideways.
  info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
  if (!std::isfinite(settings.TimeToSleep) || settings.TimeToSleep < 0) {
    LogError("Physics: time to sleep must not be negative; using 0.5 s.");
    settings.TimeToSleep = 0.5f;
  }
  if (!(settings.ContactEndDistance >= settings.ContactBeginDistance)) {
    LogError("Physics: contact end distance below the begin distance; using the begin distance.");
    settings.ContactEndDistance = settings.ContactBeginDistance;
  }
  // Bullet keeps these in globals (for every Bullet world in the process): set once, so worlds on
  // several threads do not race on them.
  static std::once_flag bulletGlobalsSet;
  std::call_once(bulletGlobalsSet, [this] {
    gDeactivationTime = settings.TimeToSleep;
    gDbvtMargin = BroadphaseMargin;
  });
  if (gDeactivationTime != settings.TimeToSleep) {
    LogError("Physics: time to sleep is shared by all worlds; keeping " + std::to_string(gDeactivationTime) +
             " s.");
  }
  fixedBody = std::make_unique<btRigidBody>(0, nullptr, nullptr);
  SetGravity(settings.Gravity);
}

PhysicsWorld::~PhysicsWorld() {
  for (HingeJoint* joint : std::vector<HingeJoint*>(joints)) {
    joint->Detach(false);
    joint->world = nullptr;
  }
  for (RigidBody* body : std::vector<RigidBody*>(bodies)) {
    body->RemoveFromWorld();
    body->world = nullptr;
  }
}

void PhysicsWorld::SetSolverIterations(int iterations) {
  if (iterations < 1 || iterations > 1000) {
    LogError("Physics: solver iterations " + std::to_string(iterations) + " out of 1..1000; keeping " +
             std::to_string(settings.SolverIterations) + ".");
    return;
  }
  settings.SolverIterations = iterations;
  dynamicsWorld->getSolverInfo().m_numIterations = iterations;
}

Vec3 PhysicsWorld::Gravity() const { return FromBullet(dynamicsWorld->getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    LogError("Physics: gravity is not finite; ignored.");
    return;
  }
  settings.Gravity = gravity;
  dynamicsWorld->setGravity(ToBullet(gravity));
}

void PhysicsWorld::Register(RigidBody& body) {
  // Each body registers once, when it is made, and leaves once, when it is destroyed.
  SIXTYFEET_ASSERT(!impl->live.count(&body));
  bodies.push_back(&body);
  impl->live.insert(&body);
}

void PhysicsWorld::Unregister(RigidBody& body) {
  SIXTYFEET_ASSERT(impl->live.count(&body));
  std::erase(bodies, &body);
  impl->live.erase(&body);
  // The partners of its contacts hear the contact end after the next step.
  std::erase_if(impl->touching, [&](const PairState& pair) {
    if (pair.A != &body && pair.B != &body) return false;
    RigidBody* partner = pair.A == &body ? pair.B : pair.A;
    int partnerLeaf = pair.A == &body ? pair.Key.LeafB : pair.Key.LeafA;
    PendingEvent end;
    end.Trigger = body.IsTrigger() || partner->IsTrigger();
    end.Body = partner;
    end.BodySerial = partner->Serial();
    end.OwnShape = partner->Leaves()[static_cast<std::size_t>(partnerLeaf)];
    impl->orphanEnds.push_back(end);
    return true;
  });
}

void PhysicsWorld::Register(HingeJoint& joint) { joints.push_back(&joint); }
void PhysicsWorld::Unregister(HingeJoint& joint) { std::erase(joints, &joint); }

void PhysicsWorld::Step(float dt) {
  if (!std::isfinite(dt) || dt <= 0) {
    LogError("Physics: step length " + std::to_string(dt) + " is not a positive number; step skipped.");
    return;
  }
  for (HingeJoint* joint : joints) joint->ApplySpring(dt);
  for (RigidBody* body : bodies) {
    body->stepStartLinearVelocity = body->LinearVelocity();
    body->stepStartAngularVelocity = body->AngularVelocity();
    body->stepStartCenterOfMass = body->WorldCenterOfMass();
    body->StepKinematic();
  }
  impl->scratch.clear();  // the solver adds its contact samples here during the step
  // One step of exactly dt: maxSubSteps 0 makes Bullet take the step as given.
  dynamicsWorld->stepSimulation(dt, 0, dt);
  for (RigidBody* body : bodies) body->ClampAngularVelocity();
  simulatedTime += dt;
  ++stepCount;
  DeliverEvents();
}

void PhysicsWorld::DeliverEvents() {
  Impl& state = *impl;
  // 1. Gather, per leaf pair, the closest distance in Bullet's contact manifolds and the impulse
  // the solver gave it (collected during the step).
  std::vector<PairState>& now = state.scratch;
  int manifoldCount = dispatcher->getNumManifolds();
  for (int i = 0; i < manifoldCount; ++i) {
    btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
    RigidBody* body0 = BodyOf(manifold->getBody0());
    RigidBody* body1 = BodyOf(manifold->getBody1());
    if (!body0 || !body1) continue;
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      if (point.getDistance() <= settings.ContactEndDistance) AddSample(now, body0, body1, point, false);
    }
  }
  std::sort(now.begin(), now.end(), [](const PairState& a, const PairState& b) { return a.Key < b.Key; });
  std::size_t merged = 0;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (merged > 0 && now[merged - 1].Key == now[i].Key) {
      PairState& into = now[merged - 1];
      into.MinDistance = std::min(into.MinDistance, now[i].MinDistance);
      into.PointSum += now[i].PointSum;
      into.PointCount += now[i].PointCount;
      into.NormalSum += now[i].NormalSum;
      into.Impulse += now[i].Impulse;
    } else {
      now[merged++] = now[i];
    }
  }
  now.resize(merged);

  // 2. Compare with the pairs touching after the last step: begins, ends, and what stays.
  state.events.clear();
  state.events.insert(state.events.end(), state.orphanEnds.begin(), state.orphanEnds.end());
  state.orphanEnds.clear();
  std::vector<PendingEvent>& begins = state.begins;
  std::vector<PairState>& stillTouching = state.stillTouching;
  begins.clear();
  stillTouching.clear();
  auto makeEvents = [&](const PairState& pair, bool begin, std::vector<PendingEvent>& out) {
    // A destroyed body's pairs were dropped when it left (Unregister): both sides are live.
    SIXTYFEET_ASSERT(state.live.count(pair.A) && state.live.count(pair.B));
    bool trigger = pair.A->IsTrigger() || pair.B->IsTrigger();
    Shape* shapeA = pair.A->Leaves()[static_cast<std::size_t>(pair.Key.LeafA)];
    Shape* shapeB = pair.B->Leaves()[static_cast<std::size_t>(pair.Key.LeafB)];
    Vec3 point = pair.PointCount > 0 ? pair.PointSum / static_cast<float>(pair.PointCount) : Vec3{};
    Vec3 normal = pair.NormalSum.Normalized();
    Vec3 relative;
    if (begin) {  // the approach, with the velocities from before the step
      relative = PointVelocityAtStepStart(pair.A->stepStartLinearVelocity, pair.A->stepStartAngularVelocity,
                                          pair.A->stepStartCenterOfMass, point) -
                 PointVelocityAtStepStart(pair.B->stepStartLinearVelocity, pair.B->stepStartAngularVelocity,
                                          pair.B->stepStartCenterOfMass, point);
    } else {
      relative = pair.A->VelocityAtPoint(point) - pair.B->VelocityAtPoint(point);
    }
    PendingEvent forA{begin,  trigger, pair.A,           pair.A->Serial(),
                      shapeA, pair.B,  pair.B->Serial(), shapeB,
                      point,  normal,  relative,         begin ? pair.Impulse : 0.0f};
    PendingEvent forB{begin,  trigger, pair.B,           pair.B->Serial(),
                      shapeB, pair.A,  pair.A->Serial(), shapeA,
                      point,  -normal, -relative,        begin ? pair.Impulse : 0.0f};
    out.push_back(forA);
    out.push_back(forB);
  };
  std::size_t p = 0, n = 0;
  const std::vector<PairState>& before = state.touching;
  while (p < before.size() || n < now.size()) {
    bool hasBefore = p < before.size();
    bool hasNow = n < now.size();
    if (hasBefore && (!hasNow || before[p].Key < now[n].Key)) {  // gone
      PairState ended = before[p++];
      ended.PointCount = 0;
      makeEvents(ended, false, state.events);
    } else if (hasNow && (!hasBefore || now[n].Key < before[p].Key)) {  // new
      const PairState& pair = now[n++];
      if (pair.MinDistance <= settings.ContactBeginDistance || pair.Impulse > 0) {
        makeEvents(pair, true, begins);
        stillTouching.push_back(pair);
      }
    } else {  // in both: still touching while within the end distance (gathered above)
      stillTouching.push_back(now[n]);
      ++p;
      ++n;
    }
  }
  state.touching.swap(stillTouching);
  state.events.insert(state.events.end(), begins.begin(), begins.end());

  // 3. Deliver: ends first, then begins. A listener may destroy bodies; those hear no more.
  // The list being delivered is taken out of the state, so a listener that steps the world again
  // cannot disturb it.
  std::vector<PendingEvent> delivering = std::move(state.spareDelivering);
  delivering.clear();
  delivering.swap(state.events);
  for (const PendingEvent& event : delivering) {
    if (!state.live.count(event.Body) || event.Body->Serial() != event.BodySerial) continue;
    RigidBody* other = event.Other;
    if (other && (!state.live.count(other) || other->Serial() != event.OtherSerial)) other = nullptr;
    if (event.Other && !other) continue;  // the other side was destroyed meanwhile: an orphan end follows
    if (event.Trigger) {
      TriggerEvent trigger{event.Body, event.OwnShape, other, other ? event.OtherShape : nullptr};
      auto& listener = event.Begin ? event.Body->OnTriggerEnter : event.Body->OnTriggerExit;
      if (listener) listener(trigger);
    } else {
      ContactEvent contact{
          event.Body,   event.OwnShape,         other,        other ? event.OtherShape : nullptr, event.Point,
          event.Normal, event.RelativeVelocity, event.Impulse};
      auto& listener = event.Begin ? event.Body->OnContactBegin : event.Body->OnContactEnd;
      if (listener) listener(contact);
    }
  }
  state.spareDelivering = std::move(delivering);
}

namespace {

bool PrepareRay(const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& unit) {
  unit = direction.Normalized();
  bool finite = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
                std::isfinite(maxDistance);
  return finite && unit.SquaredLength() > 0 && maxDistance > 0;
}

// Casts against the leaves of a body (or of a shape on no body), keeping the nearest hit.
void CastLeaves(const std::vector<const Shape*>& leaves, RigidBody* body, const btVector3& origin,
                const btVector3& direction, float maxDistance, std::optional<RaycastHit>& best) {
  btTransform objectPose = body ? ToBullet(body->Position(), body->Rotation()) : btTransform::getIdentity();
  for (const Shape* leaf : leaves) {
    btTransform pose = objectPose;
    if (leaf->Parent()) pose = objectPose * ToBullet(leaf->LocalPosition(), leaf->LocalRotation());
    btTransform toLocal = pose.inverse();
    float limit = best ? best->Distance : maxDistance;
    auto hit = RayCastLeaf(*leaf, toLocal * origin, toLocal.getBasis() * direction, limit);
    if (!hit || (best && best->Distance <= hit->Distance)) continue;
    RaycastHit result;
    result.Distance = hit->Distance;
    result.Point = FromBullet(origin + direction * hit->Distance);
    result.Normal = FromBullet(pose.getBasis() * hit->Normal).Normalized();
    result.Body = body;
    result.HitShape = const_cast<Shape*>(leaf);
    best = result;
  }
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::RayTest(const Shape& shape, const Vec3& origin, const Vec3& direction,
                                                float maxDistance) const {
  Vec3 unit;
  if (!PrepareRay(origin, direction, maxDistance, unit)) return std::nullopt;
  std::vector<const Shape*> leaves;
  if (shape.IsCompound()) {
    for (const auto& child : shape.Children()) leaves.push_back(child.get());
  } else {
    leaves.push_back(&shape);
  }
  std::optional<RaycastHit> best;
  CastLeaves(leaves, shape.Body(), ToBullet(origin), ToBullet(unit), maxDistance, best);
  return best;
}

std::optional<RaycastHit> PhysicsWorld::RayTestWorld(const Vec3& origin, const Vec3& direction,
                                                     float maxDistance, bool includeTriggers,
                                                     const RigidBody* ignore) const {
  Vec3 unit;
  if (!PrepareRay(origin, direction, maxDistance, unit)) return std::nullopt;
  btVector3 from = ToBullet(origin);
  btVector3 along = ToBullet(unit);
  std::optional<RaycastHit> best;
  std::vector<const Shape*> leaves;
  for (RigidBody* body : bodies) {  // a handful of rays a frame over ~100 bodies: a plain loop
    if (body == ignore || !body->IsInBulletWorld() || !body->CollisionEnabled()) continue;
    if (body->IsTrigger() && !includeTriggers) continue;
    btVector3 lo, hi, normal;
    body->BulletBody()->getAabb(lo, hi);
    btScalar fraction = 1;
    float reach = best ? best->Distance : maxDistance;
    if (!btRayAabb(from, from + along * reach, lo, hi, fraction, normal) &&
        !TestPointAgainstAabb2(lo, hi, from)) {
      continue;
    }
    leaves.assign(body->Leaves().begin(), body->Leaves().end());
    CastLeaves(leaves, body, from, along, maxDistance, best);
  }
  return best;
}

}  // namespace engine
