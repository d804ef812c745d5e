// The simulated world: Bullet underneath, stepped by the main loop at a fixed step. Holds the
// solver settings, sends contact and trigger events after each step, answers ray tests.
// Same inputs in the same order give the same results, bit for bit.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics_types.h"

class btDiscreteDynamicsWorld;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;

namespace engine {

class RigidBody;
class HingeJoint;
class Shape;

// Chosen for tall standing bodies and fast small ones at 1/120 s steps.
struct PhysicsWorldSettings {
  Vec3 Gravity{0, -9.81f, 0};
  // Twice Bullet's default of 10: a struck rack has many bodies pressing on each other at once.
  int SolverIterations = 20;
  // Split impulse: penetration is recovered by a separate position correction, so pushing a
  // body out of the floor never adds real velocity (no popping, no energy gain).
  bool SplitImpulse = true;
  float Erp = 0.2f;   // share of a joint's error corrected per step
  float Erp2 = 0.2f;  // share of a contact's penetration corrected per step (Bullet's default)
  float Cfm = 0;      // constraint softness; 0 = rigid
  // Bodies at rest sink this far (metres) into what carries them. Bullet tests the children of
  // a compound only while their bounding boxes overlap, so a compound resting exactly on its
  // surface would lose and regain its contact every other step; 1 mm keeps contacts steady.
  float RestingPenetration = 0.001f;
  // Seconds a body must stay below its sleep thresholds before it sleeps (Bullet's default is
  // 2 s; a game waits for the bodies to rest). Process-wide in Bullet: the first world sets it.
  float TimeToSleep = 0.5f;
  // A contact begins in the first step in which the solver pushes the two shapes apart (also a
  // speculative or continuous-collision contact that stops a body before it touches), or in
  // which they come this close (metres); it ends once they are further apart than
  // ContactEndDistance and no longer pushed: the gap keeps a rolling ball from flickering.
  float ContactBeginDistance = 0.001f;
  float ContactEndDistance = 0.01f;
};

class PhysicsWorld {
public:
  explicit PhysicsWorld(const PhysicsWorldSettings& settings = {});
  // Bodies and joints still alive are detached (they become inert and may be destroyed later).
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  const PhysicsWorldSettings& Settings() const { return settings; }
  // Solver passes per step (1 to 1000; others are refused with a log line). Fewer passes are
  // cheaper and softer where many bodies press on each other.
  void SetSolverIterations(int iterations);
  Vec3 Gravity() const;
  void SetGravity(const Vec3& gravity);

  // Advances exactly dt seconds in one Bullet step (no substeps, no interpolation), then
  // delivers the contact and trigger events of that step. dt <= 0 or not finite is ignored
  // with a log line.
  void Step(float dt);
  double SimulatedTime() const { return simulatedTime; }
  std::uint64_t StepCount() const { return stepCount; }

  // The ray from origin along direction (normalised here) against one shape, as it stands now
  // on its body (a compound tests all its leaves). Works whether or not the body takes part in
  // collisions. Rays starting inside a shape do not hit it.
  std::optional<RaycastHit> RayTest(const Shape& shape, const Vec3& origin, const Vec3& direction,
                                    float maxDistance) const;
  // The nearest hit among all bodies with collision on; triggers only when asked.
  std::optional<RaycastHit> RayTestWorld(const Vec3& origin, const Vec3& direction, float maxDistance,
                                         bool includeTriggers = false,
                                         const RigidBody* ignore = nullptr) const;

  int BodyCount() const { return static_cast<int>(bodies.size()); }
  // Bodies in creation order.
  const std::vector<RigidBody*>& Bodies() const { return bodies; }

  // Internal: for the physics layer's own classes. FixedBody is this world's immovable anchor for
  // joints to the world (Bullet's own is one global body, unsafe with a world per thread).
  btDiscreteDynamicsWorld* BulletWorld() const { return dynamicsWorld.get(); }
  btRigidBody& FixedBody() const { return *fixedBody; }

private:
  friend class RigidBody;
  friend class HingeJoint;
  struct Impl;

  void Register(RigidBody& body);
  void Unregister(RigidBody& body);
  void Register(HingeJoint& joint);
  void Unregister(HingeJoint& joint);
  std::uint64_t NextSerial() { return ++lastSerial; }
  void DeliverEvents();

  PhysicsWorldSettings settings;
  std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamicsWorld;
  std::unique_ptr<btRigidBody> fixedBody;
  std::unique_ptr<Impl> impl;  // contact bookkeeping
  std::vector<RigidBody*> bodies;
  std::vector<HingeJoint*> joints;
  std::uint64_t lastSerial = 0;
  double simulatedTime = 0;
  std::uint64_t stepCount = 0;
};

}  // namespace engine
