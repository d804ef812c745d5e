// The pinsetter's sweep bar: lifted while a ball is bowled, dropped once the ball has passed,
// moved with an eased swing by the spring of the hinge it hangs on.
#pragma once
#include <memory>

#include "engine/game_object.h"
#include "engine/physics/physics.h"

enum class SweepMode { Dropped = 0, Lifted = 1 };

// Smooth start and stop of the swing for a progress in 0 … 1: 3a² − 2a³.
float SweepEase(float amount);

class Sweep : public engine::GameObject {
public:
  // The bar's body and its hinge about axis through pivot, the bar hanging at hinge angle 0;
  // body and hinge may be null (the motion is then only computed).
  Sweep(std::unique_ptr<engine::RigidBody> body, std::unique_ptr<engine::HingeJoint> hinge,
        const engine::Vec3& pivot = {}, const engine::Vec3& axis = {1, 0, 0});
  ~Sweep() override;

  // Hinge spring targets in degrees for the lifted and the dropped bar, and how fast the
  // progress moves (progress units per second). Scene values.
  float LiftedSpringPosition = 90;
  float DroppedSpringPosition = 0;
  float LiftSpeed = 1.25f;
  float DropSpeed = 2.5f;

  // Setting the mode only stores it; the bar moves on the next physics steps.
  SweepMode Mode() const { return mode; }
  void SetMode(SweepMode value) { mode = value; }

  // Puts the bar at once where a finished swing into this mode leaves it (scene set-up, tools).
  void SnapTo(SweepMode value);

  float Amount() const { return amount; }  // 0 dropped … 1 lifted
  float SpringTargetPosition() const { return springTargetPosition; }  // degrees

  engine::RigidBody* Body() const { return body.get(); }
  engine::HingeJoint* Hinge() const { return hinge.get(); }

  void OnFixedStep(float fixedDeltaTime) override;
  void OnFrame(float deltaTime) override;

private:
  std::unique_ptr<engine::RigidBody> body;
  std::unique_ptr<engine::HingeJoint> hinge;  // declared after the body: destroyed first
  engine::Vec3 pivot;
  engine::Vec3 axis;
  engine::Vec3 restPosition;  // the body's pose at hinge angle 0
  engine::Quat restRotation;
  SweepMode mode = SweepMode::Dropped;
  float springTargetPosition = 0;
  float amount = 0;
};
