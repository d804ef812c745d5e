// A rigid body in a PhysicsWorld: static, dynamic or kinematic, with one shape (a leaf or a
// compound). Owned by its user; it joins the world on construction and leaves it on destruction.
// The pose it reports is always the pose of the object (the frame its shape was built in), even
// when the centre of mass is moved away from that frame's origin.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class PhysicsWorld;
class HingeJoint;

enum class BodyType { Static, Dynamic, Kinematic };

inline constexpr float Unlimited = std::numeric_limits<float>::infinity();

// Everything a body starts with. Only Shape is required.
struct RigidBodyDef {
  std::string Name = "RigidBody";
  BodyType Type = BodyType::Dynamic;
  std::unique_ptr<Shape> BodyShape;  // taken over by the body

  Vec3 Position;
  Quat Rotation;
  Vec3 LinearVelocity;
  Vec3 AngularVelocity;

  float Mass = 1;  // kg; dynamic bodies only (static and kinematic bodies do not move by force)
  // In the object's frame. Default: the shape's own centre of mass (uniform density).
  std::optional<Vec3> CenterOfMass;
  // Principal moments of inertia (kg m^2) about the centre of mass, along the object's axes.
  // Default: computed from the shape with uniform density and Mass.
  std::optional<Vec3> Inertia;

  float LinearDamping = 0;   // fraction of linear velocity lost per second
  float AngularDamping = 0;  // fraction of angular velocity lost per second
  // The body may fall asleep once both speeds stay below these for the world's TimeToSleep.
  // The defaults are near a common engine default (kinetic energy per kilogram 0.005 J);
  // Bullet's own (0.8 m/s, 1 rad/s) would freeze a tall body in the middle of a wobble.
  float LinearSleepThreshold = 0.1f;     // m/s
  float AngularSleepThreshold = 0.2f;    // rad/s
  float MaxAngularVelocity = Unlimited;  // rad/s, |angular velocity| is clamped to it
  // Fastest speed (m/s) at which the solver pushes this body out of a penetration.
  float MaxDepenetrationVelocity = Unlimited;

  // Continuous collision: a body moving more than CcdMotionThreshold in one step is swept as a
  // sphere of CcdSweptSphereRadius so it cannot pass through thin shapes. 0 = off.
  float CcdMotionThreshold = 0;
  float CcdSweptSphereRadius = 0;

  bool IsTrigger = false;        // reports enter/exit, never pushes or is pushed
  bool CollisionEnabled = true;  // see SetCollisionEnabled
  bool Enabled = true;           // see SetEnabled
  void* UserData = nullptr;
};

class RigidBody {
public:
  // Joins world. A def without a shape, or with a triangle mesh on a non-static body, logs an
  // error and gets a small sphere so the caller never crashes. Static bodies put their centre of
  // mass at the origin unless one is given (they have no mass to balance).
  RigidBody(PhysicsWorld& world, RigidBodyDef def);
  ~RigidBody();
  RigidBody(const RigidBody&) = delete;
  RigidBody& operator=(const RigidBody&) = delete;

  PhysicsWorld* World() const { return world; }
  const std::string& Name() const { return name; }
  void SetName(std::string newName) { name = std::move(newName); }
  void* UserData = nullptr;  // a pointer back to the game object, not owned

  Shape& BodyShape() const { return *shape; }
  // The leaf shapes, in a fixed order (the root itself when it is a leaf).
  const std::vector<Shape*>& Leaves() const { return leaves; }

  // --- type and participation ---
  BodyType Type() const { return type; }
  bool IsKinematic() const { return type == BodyType::Kinematic; }
  // Switches between dynamic and kinematic (a static body stays static). Becoming dynamic keeps
  // the current velocities; becoming kinematic zeroes them.
  void SetKinematic(bool kinematic);
  bool IsTrigger() const { return isTrigger; }

  // Collision off: the body still moves (falls under gravity, is moved kinematically) but
  // touches nothing, is seen by no trigger and no world ray test. Contacts it had end (end events
  // are sent to both sides after the next step).
  bool CollisionEnabled() const { return collisionEnabled; }
  void SetCollisionEnabled(bool enabled);
  // Disabled: taken out of the simulation entirely (a body put away). Pose and velocities are kept.
  bool Enabled() const { return enabled; }
  void SetEnabled(bool enabled);

  // --- pose (of the object, not of the centre of mass) ---
  Vec3 Position() const;
  Quat Rotation() const;
  // Teleports: moves the body, clears the solver's contact caches of the body so nothing from the
  // old place carries over, and wakes it. Velocities are kept.
  void SetPose(const Vec3& position, const Quat& rotation);
  // Teleports and sets both velocities (zero by default): for resets and replays.
  void ResetPose(const Vec3& position, const Quat& rotation, const Vec3& linearVelocity = {},
                 const Vec3& angularVelocity = {});
  // Kinematic bodies: moves to this pose during the next Step, with the velocity that motion
  // implies, so dynamic bodies in the way are pushed and dragged properly. On a body that is
  // not kinematic it is SetPose.
  void MoveKinematic(const Vec3& position, const Quat& rotation);

  // --- velocity (linear velocity of the centre of mass; angular about it) ---
  Vec3 LinearVelocity() const;
  Vec3 AngularVelocity() const;
  void SetLinearVelocity(const Vec3& velocity);
  void SetAngularVelocity(const Vec3& velocity);  // clamped to MaxAngularVelocity
  // Adds to the angular velocity directly, whatever the mass and inertia (clamped to
  // MaxAngularVelocity): the spin given to the ball at release.
  void AddAngularVelocityChange(const Vec3& deltaAngularVelocity);
  void AddLinearVelocityChange(const Vec3& deltaVelocity);
  void ApplyImpulse(const Vec3& impulse, const Vec3& worldPoint);
  // Velocity of the body's material point at a world position.
  Vec3 VelocityAtPoint(const Vec3& worldPoint) const;

  // --- mass properties (dynamic bodies; harmless no-ops for others) ---
  float Mass() const { return mass; }
  void SetMass(float kilograms);                      // keeps a given inertia, rescales a computed one
  Vec3 CenterOfMass() const { return centerOfMass; }  // in the object's frame
  void SetCenterOfMass(const Vec3& localPoint);       // a computed inertia follows
  Vec3 WorldCenterOfMass() const;
  Vec3 Inertia() const { return inertia; }  // principal moments about the centre of mass
  void SetInertia(const Vec3& principalMoments);
  void ResetInertia();  // back to the value computed from shape and mass

  // --- limits and sleep ---
  float MaxAngularVelocity() const { return maxAngularVelocity; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity; }
  void SetMaxDepenetrationVelocity(float metresPerSecond);
  void SetSleepThresholds(float linear, float angular);
  float LinearSleepThreshold() const;
  float AngularSleepThreshold() const;
  void SetDamping(float linear, float angular);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();  // puts it to sleep now (it wakes when touched)

  // --- continuous collision ---
  void SetContinuousCollision(float motionThreshold, float sweptSphereRadius);

  // --- events, delivered after each Step in a fixed order; listeners may change or destroy
  // bodies (a destroyed body receives nothing more) ---
  std::function<void(const ContactEvent&)> OnContactBegin;
  std::function<void(const ContactEvent&)> OnContactEnd;
  std::function<void(const TriggerEvent&)> OnTriggerEnter;
  std::function<void(const TriggerEvent&)> OnTriggerExit;

  // Internal, for the physics layer's own classes: the Bullet body; a serial number in creation
  // order that keeps event order independent of memory addresses; the index into Leaves() of
  // the leaf that a contact or ray hit with Bullet's child index touches; the angular clamp.
  btRigidBody* BulletBody() const { return bulletBody.get(); }
  std::uint64_t Serial() const { return serial; }
  int LeafIndexAt(int childIndex, const Vec3& worldPoint) const;
  void ClampAngularVelocity();

private:
  friend class PhysicsWorld;
  friend class HingeJoint;

  void BuildCollisionShape();
  void ApplyMassProperties();
  void AddToWorld();
  void RemoveFromWorld();
  bool IsInBulletWorld() const { return inBulletWorld; }
  void ClearContactCaches();
  void StepKinematic();  // puts the pending MoveKinematic target in place for Bullet

  PhysicsWorld* world;
  std::string name;
  std::uint64_t serial;
  BodyType type;
  std::unique_ptr<Shape> shape;
  std::vector<Shape*> leaves;
  std::unique_ptr<btCompoundShape> comShifted;  // leaves placed around the centre of mass
  std::unique_ptr<btRigidBody> bulletBody;
  float mass;
  Vec3 centerOfMass;
  Vec3 inertia;
  bool inertiaGiven = false;
  float maxAngularVelocity;
  float maxDepenetrationVelocity;
  bool isTrigger;
  bool collisionEnabled;
  bool enabled;
  bool inBulletWorld = false;
  bool hasKinematicTarget = false;
  Vec3 kinematicTargetPosition;
  Quat kinematicTargetRotation;
  std::vector<HingeJoint*> joints;
  // Velocities and centre of mass at the start of the current step, for impact speeds.
  Vec3 stepStartLinearVelocity;
  Vec3 stepStartAngularVelocity;
  Vec3 stepStartCenterOfMass;
};

}  // namespace engine
