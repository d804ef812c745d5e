#include "control/rotation_helpers.h"

#include <cmath>

using engine::Quat;
using engine::Vec3;

namespace {
float WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  // fmod of a tiny negative value can land exactly on 360 after the addition.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

Quat EulerRotation(const Vec3& eulerDegrees) {
  return Quat::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z);
}

Vec3 EulerAnglesOf(const Quat& rotationIn) {
  Quat q = rotationIn.Normalized();
  // The entries of the rotation matrix that the yaw * pitch * roll product leaves simple.
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);

  float sinPitch = engine::Clamp(-m12, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw;
  float roll;
  if (std::fabs(sinPitch) < 0.99999f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    yaw = std::atan2(-m20, m00);
    roll = 0;
  }
  return {WrapDegrees(engine::Rad2Deg(pitch)), WrapDegrees(engine::Rad2Deg(yaw)),
          WrapDegrees(engine::Rad2Deg(roll))};
}

