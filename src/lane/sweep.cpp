#include "lane/sweep.h"

#include <algorithm>

float SweepEase(float amount) { return 3 * amount * amount - 2 * amount * amount * amount; }

Sweep::Sweep(std::unique_ptr<engine::RigidBody> body_, std::unique_ptr<engine::HingeJoint> hinge_,
             const engine::Vec3& pivot_, const engine::Vec3& axis_)
    : engine::GameObject("Sweep"), body(std::move(body_)), hinge(std::move(hinge_)), pivot(pivot_),
      axis(axis_.Normalized()) {
  springTargetPosition = DroppedSpringPosition;
  if (body) {
    body->UserData = static_cast<engine::GameObject*>(this);
    restPosition = body->Position();
    restRotation = body->Rotation();
    LocalPosition = body->Position();
    LocalRotation = body->Rotation();
  }
}

Sweep::~Sweep() {
  hinge.reset();  // the joint goes before the body it holds
}

void Sweep::OnFixedStep(float dt) {
  amount += mode == SweepMode::Lifted ? dt * LiftSpeed : -dt * DropSpeed;
  amount = std::clamp(amount, 0.0f, 1.0f);
  float f = SweepEase(amount);
  springTargetPosition = LiftedSpringPosition * f + DroppedSpringPosition * (1 - f);
  // Setting an unchanged target would only keep waking the bar.
  float radians = engine::Deg2Rad(springTargetPosition);
  if (hinge && radians != hinge->SpringTarget()) hinge->SetSpringTarget(radians);
}

void Sweep::SnapTo(SweepMode value) {
  mode = value;
  amount = value == SweepMode::Lifted ? 1.0f : 0.0f;
  springTargetPosition = value == SweepMode::Lifted ? LiftedSpringPosition : DroppedSpringPosition;
  float radians = engine::Deg2Rad(springTargetPosition);
  if (hinge) hinge->SetSpringTarget(radians);
  if (body) {
    engine::Quat turn = engine::Quat::AxisAngle(axis, radians);
    body->ResetPose(pivot + turn.Rotate(restPosition - pivot), (turn * restRotation).Normalized());
  }
}

void Sweep::OnFrame(float) {
  if (!body) return;
  LocalPosition = body->Position();
  LocalRotation = body->Rotation();
}
