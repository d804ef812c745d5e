#include "engine/physics/hinge_joint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Moment of inertia of a dynamic body about a world axis line through a point (infinite for a
// body that forces do not move).
double InertiaAboutLine(const RigidBody& body, const btVector3& point, const btVector3& axis) {
  if (body.Type() != BodyType::Dynamic) return INFINITY;
  const btRigidBody& rb = *body.BulletBody();
  btVector3 localAxis = rb.getWorldTransform().getBasis().transpose() * axis;
  Vec3 i = body.Inertia();
  double aboutCenter = i.x * localAxis.x() * localAxis.x() + i.y * localAxis.y() * localAxis.y() +
                       i.z * localAxis.z() * localAxis.z();
  btVector3 offset = rb.getWorldTransform().getOrigin() - point;
  btVector3 perpendicular = offset - axis * offset.dot(axis);
  return aboutCenter + body.Mass() * perpendicular.length2();
}

}  // namespace

HingeJoint::HingeJoint(PhysicsWorld& physicsWorld, const HingeJointDef& def)
    : world(&physicsWorld), bodyA(def.BodyA), bodyB(def.BodyB), stiffness(0), damping(0), springTarget(0) {
  if (!bodyA || bodyA->World() != world || (bodyB && (bodyB->World() != world || bodyB == bodyA))) {
    LogError(
        "Physics: a hinge needs a body of this world and, if any, a second, different one; the joint is "
        "inert.");
    bodyA = bodyB = nullptr;
    return;
  }
  Vec3 axis = def.Axis.Normalized();
  if (axis.SquaredLength() == 0) {
    LogError("Physics: hinge axis is zero; using the x axis.");
    axis = {1, 0, 0};
  }
  Vec3 anchor = def.Anchor;
  if (!IsFinite(anchor)) {
    LogError("Physics: hinge anchor is not finite; using the body's position.");
    anchor = bodyA->Position();
  }
  // Bullet's hinge turns about the z axis of its frames. Both frames start as one world frame
  // at the anchor, so the angle starts at 0; Bullet's A is the reference (BodyB or the world),
  // B the turning body, and measuring in A's frame makes the angle follow the right-hand rule.
  btTransform anchorFrame(shortestArcQuat(btVector3(0, 0, 1), ToBullet(axis)), ToBullet(anchor));
  btRigidBody& turning = *bodyA->BulletBody();
  btRigidBody& reference = bodyB ? *bodyB->BulletBody() : world->FixedBody();
  btTransform frameInReference = reference.getWorldTransform().inverse() * anchorFrame;
  btTransform frameInTurning = turning.getWorldTransform().inverse() * anchorFrame;
  constraint =
      std::make_unique<btHingeConstraint>(reference, turning, frameInReference, frameInTurning, true);
  if (def.UseLimits) {
    SetLimits(def.LowerLimit, def.UpperLimit);
  } else {
    DisableLimits();
  }
  if (std::isfinite(def.SpringTarget)) springTarget = def.SpringTarget;
  if (def.UseSpring) SetSpring(def.SpringStiffness, def.SpringDamping);

  bodyA->joints.push_back(this);
  if (bodyB) bodyB->joints.push_back(this);
  world->Register(*this);
  Attach();
}

HingeJoint::~HingeJoint() { Detach(true); }

void HingeJoint::Attach() {
  if (inBulletWorld || !constraint || !world) return;
  if (!bodyA->IsInBulletWorld() || (bodyB && !bodyB->IsInBulletWorld())) return;
  world->BulletWorld()->addConstraint(constraint.get(), true);
  inBulletWorld = true;
}

void HingeJoint::Detach(bool forever) {
  if (inBulletWorld && world) world->BulletWorld()->removeConstraint(constraint.get());
  inBulletWorld = false;
  if (!forever) return;
  for (RigidBody* body : {bodyA, bodyB}) {
    if (body) std::erase(body->joints, this);
  }
  if (world && constraint) world->Unregister(*this);
  constraint.reset();
  bodyA = bodyB = nullptr;
}

float HingeJoint::Angle() const { return constraint ? constraint->getHingeAngle() : 0.0f; }

float HingeJoint::AngularVelocity() const {
  if (!constraint) return 0;
  const btRigidBody& turning = constraint->getRigidBodyB();
  const btRigidBody& reference = constraint->getRigidBodyA();
  btVector3 axis = (reference.getWorldTransform() * constraint->getAFrame()).getBasis().getColumn(2);
  return (turning.getAngularVelocity() - reference.getAngularVelocity()).dot(axis);
}

void HingeJoint::SetSpring(float newStiffness, float newDamping) {
  if (!constraint) return;
  if (!std::isfinite(newStiffness) || !std::isfinite(newDamping) || newStiffness < 0 || newDamping < 0) {
    LogError("Physics: hinge spring stiffness and damping must be finite and not negative; ignored.");
    return;
  }
  stiffness = newStiffness;
  damping = newDamping;
  hasSpring = true;
  WakeBodies();
}

void HingeJoint::SetSpringTarget(float radians) {
  if (!constraint) return;
  if (!std::isfinite(radians)) {
    LogError("Physics: hinge spring target is not finite; ignored.");
    return;
  }
  if (radians != springTarget) WakeBodies();
  springTarget = radians;
}

void HingeJoint::SetLimits(float lower, float upper) {
  if (!constraint) return;
  if (!std::isfinite(lower) || !std::isfinite(upper) || lower > upper) {
    LogError("Physics: hinge limits must be finite with lower <= upper; ignored.");
    return;
  }
  constraint->setLimit(lower, upper);
  WakeBodies();
}

void HingeJoint::DisableLimits() {
  if (!constraint) return;
  constraint->setLimit(1, -1);  // lower above upper: free
  WakeBodies();
}

void HingeJoint::WakeBodies() {
  if (bodyA) bodyA->WakeUp();
  if (bodyB) bodyB->WakeUp();
}

// Semi-implicit Euler: the spring and damper torque of the current state, as an impulse over
// the step, before the solver runs. Stiffness and damping are held below what the step can
// follow for the inertia about the hinge (the limits Bullet's own springs use).
void HingeJoint::ApplySpring(float dt) {
  if (!hasSpring || !inBulletWorld || (stiffness == 0 && damping == 0)) return;
  btRigidBody& turning = constraint->getRigidBodyB();
  btRigidBody& reference = constraint->getRigidBodyA();
  if (!turning.isActive() && !reference.isActive()) return;
  btTransform frame = reference.getWorldTransform() * constraint->getAFrame();
  btVector3 axis = frame.getBasis().getColumn(2);
  double inertiaTurning = InertiaAboutLine(*bodyA, frame.getOrigin(), axis);
  double inertiaReference = bodyB ? InertiaAboutLine(*bodyB, frame.getOrigin(), axis) : INFINITY;
  double inverse = (std::isfinite(inertiaTurning) ? 1 / inertiaTurning : 0) +
                   (std::isfinite(inertiaReference) ? 1 / inertiaReference : 0);
  if (inverse <= 0) return;
  double inertia = 1 / inverse;
  double k = std::min<double>(stiffness, inertia / (16.0 * dt * dt));
  double c = std::min<double>(damping, inertia / dt);
  double torque = k * (springTarget - Angle()) - c * AngularVelocity();
  btScalar impulse = static_cast<btScalar>(torque * dt);
  if (bodyA->Type() == BodyType::Dynamic) turning.applyTorqueImpulse(axis * impulse);
  if (bodyB && bodyB->Type() == BodyType::Dynamic) reference.applyTorqueImpulse(-axis * impulse);
}

}  // namespace engine
