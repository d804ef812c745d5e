#include "engine/render/camera.h"

#include <cmath>

namespace engine {

namespace {
// The rotation whose +z is forward and +y is as close to up as it can be.
Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = forwardIn.Normalized();
  if (f.SquaredLength() < 1e-12f) return {};
  Vec3 r = Cross(upIn, f);
  if (r.SquaredLength() < 1e-10f) r = Cross(Vec3{0, 0, 1}, f);  // looking straight up or down
  r = r.Normalized();
  Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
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
}  // namespace

void Camera::LookAt(const Vec3& target, const Vec3& up) {
  SetWorldRotation(LookRotation(target - WorldPosition(), up));
}

Vec3 Camera::Forward() const { return WorldRotation().Rotate({0, 0, 1}); }

Mat4 Camera::ViewMatrix() const {
  // The inverse of the camera's pose, then +z forward turned into OpenGL's -z forward.
  Quat inv = WorldRotation().Normalized().Conjugate();
  Mat4 view = Mat4::Rotation(inv) * Mat4::Translation(-WorldPosition());
  Mat4 flip = Mat4::Scaling({1, 1, -1});
  return flip * view;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return Mat4::Perspective(FieldOfView, aspect > 0 ? aspect : 1.0f, NearClip, FarClip);
}

Ray Camera::ScreenPointToRay(float x, float y, float w, float h) const {
  if (w <= 0 || h <= 0) return {WorldPosition(), Forward()};
  float ndcX = 2.0f * x / w - 1.0f, ndcY = 1.0f - 2.0f * y / h;
  float t = std::tan(Deg2Rad(FieldOfView) * 0.5f);
  Vec3 local{ndcX * t * (w / h), ndcY * t, 1.0f};
  return {WorldPosition(), WorldRotation().Rotate(local).Normalized()};
}

std::optional<Vec3> Camera::WorldToScreen(const Vec3& world, float w, float h) const {
  Vec3 local = WorldRotation().Conjugate().Rotate(world - WorldPosition());
  if (local.z <= 1e-6f || w <= 0 || h <= 0) return std::nullopt;
  float t = std::tan(Deg2Rad(FieldOfView) * 0.5f);
  float ndcX = local.x / (local.z * t * (w / h)), ndcY = local.y / (local.z * t);
  return Vec3{(ndcX + 1) * 0.5f * w, (1 - ndcY) * 0.5f * h, local.z};
}

}  // namespace engine
