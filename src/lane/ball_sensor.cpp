#include "lane/ball_sensor.h"

BallSensorBase::BallSensorBase(std::string name, engine::PhysicsWorld& world, const engine::Vec3& center,
                               const engine::Vec3& halfExtents)
    : engine::GameObject(name) {
  engine::RigidBodyDef def;
  def.Name = name;
  def.Type = engine::BodyType::Static;
  def.IsTrigger = true;
  def.BodyShape = engine::Shape::Box(halfExtents);
  def.BodyShape->Name = name;
  def.Position = center;
  def.UserData = static_cast<engine::GameObject*>(this);
  body = std::make_unique<engine::RigidBody>(world, std::move(def));
  body->OnTriggerEnter = [this](const engine::TriggerEvent& event) { OnEnter(event); };
  LocalPosition = center;
}

void BallSensorBase::OnEnter(const engine::TriggerEvent& event) {
  if (IsReplayPlayingBack && IsReplayPlayingBack()) return;
  if (BallCollider == nullptr || event.OtherShape != BallCollider) return;
  Report();
}
