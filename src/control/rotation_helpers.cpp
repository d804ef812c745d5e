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

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 forward = forwardIn.Normalized();
  Vec3 right = engine::Cross(upIn, forward);
  if (forward.SquaredLength() < 1e-12f || right.SquaredLength() < 1e-12f) return Quat{};
  right = right.Normalized();
  Vec3 up = engine::Cross(forward, right);

  // Matrix with columns right, up, forward, turned into a quaternion (Shepperd's method).
  float m00 = right.x, m01 = up.x, m02 = forward.x;
  float m10 = right.y, m11 = up.y, m12 = forward.y;
  float m20 = right.z, m21 = up.z, m22 = forward.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}
