#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A limit given as a non-negative number or Unlimited; NaN and negative values are refused.
float CheckedLimit(float value, float fallback, std::string_view what, const std::string& body) {
  if (std::isnan(value) || value < 0) {
    LogError("Physics: " + std::string(what) + " of \"" + body + "\" must not be negative; ignored.");
    return fallback;
  }
  return value;
}

// Broadphase groups: dynamic bodies meet everything; static and kinematic bodies meet dynamic
// bodies and triggers (kinematic only); triggers meet dynamic and kinematic bodies.
constexpr int GroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int GroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int GroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int GroupTrigger = btBroadphaseProxy::SensorTrigger;

}  // namespace

RigidBody::RigidBody(PhysicsWorld& physicsWorld, RigidBodyDef def)
    : world(&physicsWorld),
      name(std::move(def.Name)),
      serial(physicsWorld.NextSerial()),
      type(def.Type),
      shape(std::move(def.BodyShape)),
      mass(def.Mass),
      isTrigger(def.IsTrigger),
      collisionEnabled(def.CollisionEnabled),
      enabled(def.Enabled) {
  UserData = def.UserData;
  if (!shape || (shape->IsCompound() && shape->Children().empty())) {
    LogError("Physics: body \"" + name + "\" has no shape; it gets a small sphere.");
    shape = Shape::Sphere(0.05f);
  } else if (shape->Type() == ShapeType::TriangleMesh && type != BodyType::Static) {
    LogError("Physics: body \"" + name + "\" has a triangle mesh but is not static; it gets a small sphere.");
    shape = Shape::Sphere(0.05f);
  }
  shape->SetBody(this);
  if (shape->IsCompound()) {
    for (const auto& child : shape->Children()) leaves.push_back(child.get());
  } else {
    leaves.push_back(shape.get());
  }

  if (!std::isfinite(mass) || mass <= 0) {
    if (type == BodyType::Dynamic)
      LogError("Physics: mass of \"" + name + "\" must be positive; using 1 kg.");
    mass = 1;
  }
  Vec3 defaultCenter = type == BodyType::Static ? Vec3{} : shape->CenterOfMass();
  centerOfMass = def.CenterOfMass.value_or(defaultCenter);
  if (!IsFinite(centerOfMass)) {
    LogError("Physics: centre of mass of \"" + name + "\" is not finite; using the shape's.");
    centerOfMass = defaultCenter;
  }
  if (def.Inertia) {
    Vec3 i = *def.Inertia;
    if (IsFinite(i) && i.x > 0 && i.y > 0 && i.z > 0) {
      inertia = i;
      inertiaGiven = true;
    } else {
      LogError("Physics: inertia of \"" + name + "\" must be positive; computing it from the shape.");
    }
  }
  maxAngularVelocity = CheckedLimit(def.MaxAngularVelocity, Unlimited, "maximum angular velocity", name);
  maxDepenetrationVelocity =
      CheckedLimit(def.MaxDepenetrationVelocity, Unlimited, "maximum depenetration velocity", name);

  BuildCollisionShape();
  btCollisionShape* collisionShape =
      comShifted ? static_cast<btCollisionShape*>(comShifted.get()) : leaves[0]->BulletShape();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, collisionShape, btVector3(0, 0, 0));
  bulletBody = std::make_unique<btRigidBody>(info);
  bulletBody->setUserPointer(this);
  if (type == BodyType::Kinematic) {
    bulletBody->setCollisionFlags(bulletBody->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  if (isTrigger) {
    bulletBody->setCollisionFlags(bulletBody->getCollisionFlags() |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  ApplyMassProperties();
  const PhysicsMaterial& material = leaves[0]->Material();  // per-point values are set each step
  bulletBody->setFriction(material.Friction);
  bulletBody->setRestitution(material.Restitution);
  SetDamping(def.LinearDamping, def.AngularDamping);
  SetSleepThresholds(def.LinearSleepThreshold, def.AngularSleepThreshold);
  SetContinuousCollision(def.CcdMotionThreshold, def.CcdSweptSphereRadius);

  Vec3 position = IsFinite(def.Position) ? def.Position : Vec3{};
  Quat rotation = IsFinite(def.Rotation) ? def.Rotation.Normalized() : Quat{};
  if (!IsFinite(def.Position) || !IsFinite(def.Rotation)) {
    LogError("Physics: start pose of \"" + name + "\" is not finite; using the origin.");
  }
  bulletBody->setCenterOfMassTransform(ToBullet(position, rotation) *
                                       btTransform(btQuaternion::getIdentity(), ToBullet(centerOfMass)));
  if (type != BodyType::Static) {
    SetLinearVelocity(def.LinearVelocity);
    SetAngularVelocity(def.AngularVelocity);
  }

  world->Register(*this);
  AddToWorld();
}

RigidBody::~RigidBody() {
  if (!world) {  // the world went first and already let go of the Bullet body
    std::vector<HingeJoint*> attached = joints;
    for (HingeJoint* joint : attached) joint->Detach();
    return;
  }
  RemoveFromWorld();
  std::vector<HingeJoint*> attached = joints;
  for (HingeJoint* joint : attached) joint->Detach();
  world->Unregister(*this);
}

void RigidBody::BuildCollisionShape() {
  bool shifted = centerOfMass.SquaredLength() > 0;
  if (!shape->IsCompound() && !shifted) {
    comShifted.reset();
    return;
  }
  // Bullet puts a body's frame at its centre of mass: the leaves sit around it, offset by the
  // centre of mass, and Position() undoes the offset again.
  auto compound = std::make_unique<btCompoundShape>(true);
  for (Shape* leaf : leaves) {
    btTransform local = ToBullet(leaf->LocalPosition() - centerOfMass, leaf->LocalRotation());
    compound->addChildShape(local, leaf->BulletShape());
  }
  comShifted = std::move(compound);
}

void RigidBody::ApplyMassProperties() {
  if (!inertiaGiven) inertia = shape->InertiaDiagonalAbout(centerOfMass, mass);
  // A solid with no volume (never a real body) would have no inertia: keep the solver sane.
  Vec3 i{std::max(inertia.x, 1e-9f), std::max(inertia.y, 1e-9f), std::max(inertia.z, 1e-9f)};
  if (type == BodyType::Dynamic) {
    bulletBody->setMassProps(mass, ToBullet(i));
  } else {
    bulletBody->setMassProps(0, btVector3(0, 0, 0));
  }
  bulletBody->updateInertiaTensor();
}

void RigidBody::AddToWorld() {
  if (inBulletWorld || !world || !enabled) return;
  int group = GroupDynamic;
  int mask = btBroadphaseProxy::AllFilter;
  if (isTrigger) {
    group = GroupTrigger;
    mask = GroupDynamic | GroupKinematic;
  } else if (type == BodyType::Static) {
    group = GroupStatic;
    mask = btBroadphaseProxy::AllFilter ^ GroupStatic ^ GroupTrigger;
  } else if (type == BodyType::Kinematic) {
    group = GroupKinematic;
    mask = GroupDynamic | GroupTrigger;
  }
  if (!collisionEnabled) mask = 0;
  world->BulletWorld()->addRigidBody(bulletBody.get(), group, mask);
  inBulletWorld = true;
  if (type == BodyType::Kinematic) {
    bulletBody->forceActivationState(DISABLE_DEACTIVATION);
  } else if (type == BodyType::Dynamic) {
    bulletBody->forceActivationState(ACTIVE_TAG);
    bulletBody->setDeactivationTime(0);
  }
  for (HingeJoint* joint : joints) joint->Attach();
}

void RigidBody::RemoveFromWorld() {
  if (!inBulletWorld || !world) return;
  for (HingeJoint* joint : joints) joint->Detach(false);
  world->BulletWorld()->removeRigidBody(bulletBody.get());
  inBulletWorld = false;
}

void RigidBody::ClearContactCaches() {
  if (!inBulletWorld) return;
  btDiscreteDynamicsWorld* bullet = world->BulletWorld();
  if (btBroadphaseProxy* proxy = bulletBody->getBroadphaseHandle()) {
    bullet->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, bullet->getDispatcher());
  }
  bullet->updateSingleAabb(bulletBody.get());
}

void RigidBody::SetKinematic(bool kinematic) {
  if (type == BodyType::Static) {
    LogError("Physics: static body \"" + name + "\" cannot become kinematic or dynamic.");
    return;
  }
  BodyType newType = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
  if (newType == type) return;
  bool wasInWorld = inBulletWorld;
  RemoveFromWorld();
  type = newType;
  int flags = bulletBody->getCollisionFlags();
  if (kinematic) {
    bulletBody->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    bulletBody->setLinearVelocity(btVector3(0, 0, 0));
    bulletBody->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    bulletBody->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    bulletBody->forceActivationState(ACTIVE_TAG);
  }
  ApplyMassProperties();
  // No motion is implied by the switch itself.
  bulletBody->setInterpolationWorldTransform(bulletBody->getWorldTransform());
  hasKinematicTarget = false;
  if (wasInWorld) AddToWorld();
}

void RigidBody::SetCollisionEnabled(bool value) {
  if (value == collisionEnabled) return;
  collisionEnabled = value;
  if (inBulletWorld) {  // re-adding puts the new collision filter in place and drops old contacts
    RemoveFromWorld();
    AddToWorld();
  }
}

void RigidBody::SetEnabled(bool value) {
  if (value == enabled) return;
  enabled = value;
  hasKinematicTarget = false;
  if (enabled) {
    AddToWorld();
  } else {
    RemoveFromWorld();
  }
}

Vec3 RigidBody::Position() const {
  const btTransform& t = bulletBody->getWorldTransform();
  return FromBullet(t.getOrigin() - t.getBasis() * ToBullet(centerOfMass));
}

Quat RigidBody::Rotation() const { return FromBullet(bulletBody->getWorldTransform().getRotation()); }

Vec3 RigidBody::WorldCenterOfMass() const { return FromBullet(bulletBody->getWorldTransform().getOrigin()); }

void RigidBody::SetPose(const Vec3& position, const Quat& rotation) {
  if (!IsFinite(position) || !IsFinite(rotation)) {
    LogError("Physics: pose of \"" + name + "\" is not finite; ignored.");
    return;
  }
  btTransform t = ToBullet(position, rotation.Normalized()) *
                  btTransform(btQuaternion::getIdentity(), ToBullet(centerOfMass));
  bulletBody->setCenterOfMassTransform(t);
  bulletBody->clearForces();
  hasKinematicTarget = false;
  ClearContactCaches();
  if (type == BodyType::Dynamic) bulletBody->activate(true);
}

void RigidBody::ResetPose(const Vec3& position, const Quat& rotation, const Vec3& linearVelocity,
                          const Vec3& angularVelocity) {
  SetPose(position, rotation);
  if (type == BodyType::Static) return;
  SetLinearVelocity(linearVelocity);
  SetAngularVelocity(angularVelocity);
}

void RigidBody::MoveKinematic(const Vec3& position, const Quat& rotation) {
  if (type != BodyType::Kinematic) {
    SetPose(position, rotation);
    return;
  }
  if (!IsFinite(position) || !IsFinite(rotation)) {
    LogError("Physics: kinematic target of \"" + name + "\" is not finite; ignored.");
    return;
  }
  kinematicTargetPosition = position;
  kinematicTargetRotation = rotation.Normalized();
  hasKinematicTarget = true;
}

void RigidBody::StepKinematic() {
  if (!hasKinematicTarget) return;
  hasKinematicTarget = false;
  btTransform target = ToBullet(kinematicTargetPosition, kinematicTargetRotation) *
                       btTransform(btQuaternion::getIdentity(), ToBullet(centerOfMass));
  if (inBulletWorld) {
    // Bullet derives the velocity from the old pose (the interpolation transform) to this one.
    bulletBody->setWorldTransform(target);
  } else {
    bulletBody->setCenterOfMassTransform(target);
  }
}

Vec3 RigidBody::LinearVelocity() const { return FromBullet(bulletBody->getLinearVelocity()); }
Vec3 RigidBody::AngularVelocity() const { return FromBullet(bulletBody->getAngularVelocity()); }

void RigidBody::SetLinearVelocity(const Vec3& velocity) {
  if (!IsFinite(velocity)) {
    LogError("Physics: velocity of \"" + name + "\" is not finite; ignored.");
    return;
  }
  if (type == BodyType::Static) return;
  bulletBody->setLinearVelocity(ToBullet(velocity));
  if (type == BodyType::Dynamic && velocity.SquaredLength() > 0) bulletBody->activate(true);
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
  if (!IsFinite(velocity)) {
    LogError("Physics: angular velocity of \"" + name + "\" is not finite; ignored.");
    return;
  }
  if (type == BodyType::Static) return;
  bulletBody->setAngularVelocity(ToBullet(velocity));
  ClampAngularVelocity();
  if (type == BodyType::Dynamic && velocity.SquaredLength() > 0) bulletBody->activate(true);
}

void RigidBody::AddAngularVelocityChange(const Vec3& delta) { SetAngularVelocity(AngularVelocity() + delta); }
void RigidBody::AddLinearVelocityChange(const Vec3& delta) { SetLinearVelocity(LinearVelocity() + delta); }

void RigidBody::ApplyImpulse(const Vec3& impulse, const Vec3& worldPoint) {
  if (type != BodyType::Dynamic) return;
  if (!IsFinite(impulse) || !IsFinite(worldPoint)) {
    LogError("Physics: impulse on \"" + name + "\" is not finite; ignored.");
    return;
  }
  bulletBody->applyImpulse(ToBullet(impulse), ToBullet(worldPoint - WorldCenterOfMass()));
  ClampAngularVelocity();
  bulletBody->activate(true);
}

Vec3 RigidBody::VelocityAtPoint(const Vec3& worldPoint) const {
  return FromBullet(bulletBody->getVelocityInLocalPoint(ToBullet(worldPoint - WorldCenterOfMass())));
}

void RigidBody::SetMass(float kilograms) {
  if (!std::isfinite(kilograms) || kilograms <= 0) {
    LogError("Physics: mass of \"" + name + "\" must be positive; ignored.");
    return;
  }
  mass = kilograms;
  ApplyMassProperties();
  if (type == BodyType::Dynamic) bulletBody->activate(true);
}

void RigidBody::SetCenterOfMass(const Vec3& localPoint) {
  if (!IsFinite(localPoint)) {
    LogError("Physics: centre of mass of \"" + name + "\" is not finite; ignored.");
    return;
  }
  Vec3 position = Position();
  Quat rotation = Rotation();
  Vec3 velocity = LinearVelocity();
  Vec3 angular = AngularVelocity();
  Vec3 shift = rotation.Rotate(localPoint - centerOfMass);
  bool wasInWorld = inBulletWorld;
  RemoveFromWorld();
  centerOfMass = localPoint;
  BuildCollisionShape();
  bulletBody->setCollisionShape(comShifted ? static_cast<btCollisionShape*>(comShifted.get())
                                           : leaves[0]->BulletShape());
  ApplyMassProperties();
  bulletBody->setCenterOfMassTransform(ToBullet(position, rotation) *
                                       btTransform(btQuaternion::getIdentity(), ToBullet(centerOfMass)));
  if (type != BodyType::Static) {
    // The object's motion is kept: the new centre moves with the velocity of that material point.
    bulletBody->setLinearVelocity(ToBullet(velocity + Cross(angular, shift)));
  }
  if (wasInWorld) AddToWorld();
}

void RigidBody::SetInertia(const Vec3& principalMoments) {
  const Vec3& i = principalMoments;
  if (!IsFinite(i) || i.x <= 0 || i.y <= 0 || i.z <= 0) {
    LogError("Physics: inertia of \"" + name + "\" must be positive; ignored.");
    return;
  }
  inertia = i;
  inertiaGiven = true;
  ApplyMassProperties();
}

void RigidBody::ResetInertia() {
  inertiaGiven = false;
  ApplyMassProperties();
}

void RigidBody::SetMaxAngularVelocity(float radiansPerSecond) {
  maxAngularVelocity = CheckedLimit(radiansPerSecond, maxAngularVelocity, "maximum angular velocity", name);
  ClampAngularVelocity();
}

void RigidBody::SetMaxDepenetrationVelocity(float metresPerSecond) {
  maxDepenetrationVelocity =
      CheckedLimit(metresPerSecond, maxDepenetrationVelocity, "maximum depenetration velocity", name);
}

void RigidBody::SetSleepThresholds(float linear, float angular) {
  linear = CheckedLimit(linear, LinearSleepThreshold(), "linear sleep threshold", name);
  angular = CheckedLimit(angular, AngularSleepThreshold(), "angular sleep threshold", name);
  bulletBody->setSleepingThresholds(linear, angular);
}

float RigidBody::LinearSleepThreshold() const { return bulletBody->getLinearSleepingThreshold(); }
float RigidBody::AngularSleepThreshold() const { return bulletBody->getAngularSleepingThreshold(); }

void RigidBody::SetDamping(float linear, float angular) {
  if (!std::isfinite(linear) || !std::isfinite(angular)) {
    LogError("Physics: damping of \"" + name + "\" is not finite; ignored.");
    return;
  }
  bulletBody->setDamping(Clamp01(linear), Clamp01(angular));
}

bool RigidBody::IsSleeping() const {
  return type == BodyType::Dynamic && bulletBody->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
  if (type == BodyType::Dynamic) bulletBody->activate(true);
}

void RigidBody::Sleep() {
  if (type != BodyType::Dynamic) return;
  bulletBody->setLinearVelocity(btVector3(0, 0, 0));
  bulletBody->setAngularVelocity(btVector3(0, 0, 0));
  bulletBody->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::SetContinuousCollision(float motionThreshold, float sweptSphereRadius) {
  motionThreshold = CheckedLimit(motionThreshold, 0, "CCD motion threshold", name);
  sweptSphereRadius = CheckedLimit(sweptSphereRadius, 0, "CCD swept sphere radius", name);
  bulletBody->setCcdMotionThreshold(std::isfinite(motionThreshold) ? motionThreshold : 0);
  bulletBody->setCcdSweptSphereRadius(std::isfinite(sweptSphereRadius) ? sweptSphereRadius : 0);
}

void RigidBody::ClampAngularVelocity() {
  if (!std::isfinite(maxAngularVelocity)) return;
  btVector3 w = bulletBody->getAngularVelocity();
  btScalar length = w.length();
  if (length > maxAngularVelocity) bulletBody->setAngularVelocity(w * (maxAngularVelocity / length));
}

int RigidBody::LeafIndexAt(int childIndex, const Vec3& worldPoint) const {
  int count = static_cast<int>(leaves.size());
  if (count == 1) return 0;
  if (childIndex >= 0 && childIndex < count) return childIndex;
  // Bullet's predictive (CCD) contacts do not say which child they touch: take the nearest.
  int best = 0;
  btScalar bestDistance = BT_LARGE_FLOAT;
  const btTransform& t = bulletBody->getWorldTransform();
  for (int i = 0; i < count && comShifted; ++i) {
    btVector3 lo, hi;
    comShifted->getChildShape(i)->getAabb(t * comShifted->getChildTransform(i), lo, hi);
    btVector3 p = ToBullet(worldPoint);
    btVector3 clamped(std::clamp(p.x(), lo.x(), hi.x()), std::clamp(p.y(), lo.y(), hi.y()),
                      std::clamp(p.z(), lo.z(), hi.z()));
    btScalar d = (p - clamped).length2();
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace engine
