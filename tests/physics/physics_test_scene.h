// Small scenes shared by the physics tests: a ground, boxes and spheres, stepping helpers.
#pragma once
#include <memory>
#include <vector>

#include "engine/physics/physics.h"

namespace physics_test {

using namespace engine;

inline constexpr float Dt = 1.0f / 120.0f;

inline void StepSeconds(PhysicsWorld& world, float seconds) {
  int steps = static_cast<int>(seconds / Dt + 0.5f);
  for (int i = 0; i < steps; ++i) world.Step(Dt);
}

// A static floor whose top face is y = 0.
inline std::unique_ptr<RigidBody> MakeGround(PhysicsWorld& world, float friction = 0.5f,
                                             CombineMode combine = CombineMode::Average) {
  RigidBodyDef def;
  def.Name = "Ground";
  def.Type = BodyType::Static;
  def.BodyShape = Shape::Box({20, 0.5f, 20});
  def.BodyShape->SetFriction(friction);
  def.BodyShape->SetFrictionCombine(combine);
  def.Position = {0, -0.5f, 0};
  return std::make_unique<RigidBody>(world, std::move(def));
}

inline std::unique_ptr<RigidBody> MakeBox(PhysicsWorld& world, const Vec3& halfExtents, const Vec3& position,
                                          float mass = 1, BodyType type = BodyType::Dynamic) {
  RigidBodyDef def;
  def.Name = "Box";
  def.Type = type;
  def.BodyShape = Shape::Box(halfExtents);
  def.Position = position;
  def.Mass = mass;
  return std::make_unique<RigidBody>(world, std::move(def));
}

inline std::unique_ptr<RigidBody> MakeSphere(PhysicsWorld& world, float radius, const Vec3& position,
                                             float mass = 1, BodyType type = BodyType::Dynamic) {
  RigidBodyDef def;
  def.Name = "Sphere";
  def.Type = type;
  def.BodyShape = Shape::Sphere(radius);
  def.Position = position;
  def.Mass = mass;
  return std::make_unique<RigidBody>(world, std::move(def));
}

// The body's own up axis in world space.
inline Vec3 UpOf(const RigidBody& body) { return body.Rotation().Rotate({0, 1, 0}); }

inline PhysicsWorldSettings NoGravity() {
  PhysicsWorldSettings settings;
  settings.Gravity = {0, 0, 0};
  return settings;
}

// Records every event a body hears.
struct EventLog {
  std::vector<ContactEvent> Begins, Ends;
  std::vector<TriggerEvent> Enters, Exits;

  void Listen(RigidBody& body) {
    body.OnContactBegin = [this](const ContactEvent& e) { Begins.push_back(e); };
    body.OnContactEnd = [this](const ContactEvent& e) { Ends.push_back(e); };
    body.OnTriggerEnter = [this](const TriggerEvent& e) { Enters.push_back(e); };
    body.OnTriggerExit = [this](const TriggerEvent& e) { Exits.push_back(e); };
  }
};

}  // namespace physics_test
