#include "engine/render/camera.h"

#include <cmath>

namespace engine {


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
