// 4x4 matrices for the renderer: column-major, as OpenGL reads them.
#pragma once
#include <array>

#include "engine/math.h"

namespace engine {

struct Mat4 {
  // m[column * 4 + row]
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  const float* Data() const { return m.data(); }

  static Mat4 Identity() { return Mat4{}; }
  static Mat4 Translation(const Vec3& t);
  static Mat4 Scaling(const Vec3& s);
  static Mat4 Rotation(const Quat& q);
  // Translation * Rotation * Scaling.
  static Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
  // Right-handed view space looking down -z, clip depth -1..1 (OpenGL).
  static Mat4 Perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);
  static Mat4 Orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);

  Mat4 operator*(const Mat4& o) const;
  Vec3 TransformPoint(const Vec3& p) const;  // with the perspective divide
  Vec3 TransformDirection(const Vec3& d) const;
  // x, y, z, w of M * (p, 1), without the divide.
  std::array<float, 4> TransformHomogeneous(const Vec3& p) const;
  Mat4 Inverse() const;
  Mat4 Transposed() const;
};

}  // namespace engine
