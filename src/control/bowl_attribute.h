// The ball's state at the moment of release: what the AI tables store and what a remote device
// receives to bowl the same ball.
#pragma once
#include "engine/math.h"

struct BowlAttribute {
  engine::Vec3 Position;  // ball position at release
  engine::Quat Rotation;  // ball orientation at release
  engine::Vec3 Velocity;  // after the speed clamp
  engine::Vec3 Torque;    // spin given at release: a change of angular velocity (rad/s), world axes

  // All zero, the rotation included (as stored and sent before any release).
  BowlAttribute() : Rotation(0, 0, 0, 0) {}
  BowlAttribute(const engine::Vec3& position, const engine::Quat& rotation,
                const engine::Vec3& velocity, const engine::Vec3& torque)
      : Position(position), Rotation(rotation), Velocity(velocity), Torque(torque) {}

  bool operator==(const BowlAttribute&) const = default;
};
