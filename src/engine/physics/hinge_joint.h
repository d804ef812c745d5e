// A hinge between a body and the world (or two bodies), turning about one axis, with optional
// limits and a spring that drives it towards a target angle (the sweep bar swings on one).
// Owned by its user; it joins the world on construction and leaves it on destruction. If a body
// it joins is destroyed first, the joint goes inert.
#pragma once
#include <memory>

#include "engine/math.h"

class btHingeConstraint;

namespace engine {

class PhysicsWorld;
class RigidBody;

struct HingeJointDef {
  RigidBody* BodyA = nullptr;  // required, usually the dynamic body
  RigidBody* BodyB = nullptr;  // null joins BodyA to the world
  Vec3 Anchor;                 // world point on the axis, at the time of creation
  Vec3 Axis{1, 0, 0};          // world direction of the axis, at the time of creation
  // The hinge angle is 0 at creation and grows by the right-hand rule about Axis (BodyA turning
  // relative to BodyB / the world).
  bool UseLimits = false;
  float LowerLimit = 0;  // radians
  float UpperLimit = 0;  // radians
  // The spring pulls with torque Stiffness * (Target - Angle) - Damping * AngularVelocity,
  // given as an impulse before each step, so it balances gravity and contacts exactly. A
  // stiffness the fixed step cannot follow (angular frequency above a quarter of the step rate,
  // for the inertia about the hinge) is lowered to that limit, and so is a damping that would
  // reverse the motion within one step; so the spring is always stable.
  bool UseSpring = false;
  float SpringStiffness = 0;  // N m per radian
  float SpringDamping = 0;    // N m s per radian
  float SpringTarget = 0;     // radians
};

class HingeJoint {
public:
  HingeJoint(PhysicsWorld& world, const HingeJointDef& def);
  ~HingeJoint();
  HingeJoint(const HingeJoint&) = delete;
  HingeJoint& operator=(const HingeJoint&) = delete;

  float Angle() const;            // radians, see HingeJointDef
  float AngularVelocity() const;  // radians per second about the axis

  void SetSpring(float stiffness, float damping);  // enables the spring
  void SetSpringTarget(float radians);             // keeps stiffness and damping; wakes the body
  float SpringTarget() const { return springTarget; }
  float SpringStiffness() const { return stiffness; }
  float SpringDamping() const { return damping; }
  void SetLimits(float lower, float upper);
  void DisableLimits();

  bool IsActive() const { return constraint != nullptr; }

private:
  friend class RigidBody;
  // Takes the constraint out of the Bullet world; forever (a body was destroyed) or until
  // Attach (a body left the world for a while).
  void Detach(bool forever = true);
  void Attach();  // back into the Bullet world once both bodies are in it
  void WakeBodies();
  bool inBulletWorld = false;
  bool hasSpring = false;

  // Called by the world before each step: the spring's angular impulse for this step.
  friend class PhysicsWorld;
  void ApplySpring(float dt);

  PhysicsWorld* world;
  RigidBody* bodyA;
  RigidBody* bodyB;
  std::unique_ptr<btHingeConstraint> constraint;
  float stiffness;
  float damping;
  float springTarget;
};

}  // namespace engine
