#include "engine/physics/ray_cast.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics/shape.h"

namespace engine {

namespace {

// Entry into a sphere, or nothing (also when the origin is inside).
std::optional<LocalRayHit> Sphere(const btVector3& center, float radius, const btVector3& o,
                                  const btVector3& d, float maxDistance) {
  btVector3 m = o - center;
  float b = m.dot(d);
  float c = m.length2() - radius * radius;
  if (c <= 0) return std::nullopt;  // inside
  float discriminant = b * b - c;
  if (b > 0 || discriminant < 0) return std::nullopt;
  float t = -b - std::sqrt(discriminant);
  if (t > maxDistance) return std::nullopt;
  return LocalRayHit{t, (m + d * t).normalized()};
}

// Clips the ray against half-spaces n.x <= offset (Cyrus-Beck); the entry plane gives the normal.
struct Clip {
  float enter = -BT_LARGE_FLOAT;
  float exit = BT_LARGE_FLOAT;
  btVector3 normal{0, 0, 0};
  bool empty = false;

  void Plane(const btVector3& n, float offset, const btVector3& o, const btVector3& d) {
    float distance = n.dot(o) - offset;  // > 0: origin outside this plane
    float denominator = n.dot(d);
    if (std::abs(denominator) < 1e-12f) {
      if (distance > 0) empty = true;  // parallel and outside
      return;
    }
    float t = -distance / denominator;
    if (denominator < 0) {
      if (t > enter) {
        enter = t;
        normal = n;
      }
    } else if (t < exit) {
      exit = t;
    }
  }

  std::optional<LocalRayHit> Result(float maxDistance) const {
    if (empty || enter > exit || enter < 0 || enter > maxDistance) return std::nullopt;
    return LocalRayHit{enter, normal};
  }
};

std::optional<LocalRayHit> Box(const btVector3& half, const btVector3& o, const btVector3& d,
                               float maxDistance) {
  Clip clip;
  for (int axis = 0; axis < 3; ++axis) {
    btVector3 n(0, 0, 0);
    n[axis] = 1;
    clip.Plane(n, half[axis], o, d);
    clip.Plane(-n, half[axis], o, d);
  }
  return clip.Result(maxDistance);
}

// A cylinder along y: the side (quadratic in x and z) clipped by the two caps.
std::optional<LocalRayHit> Cylinder(float radius, float halfHeight, const btVector3& o, const btVector3& d,
                                    float maxDistance) {
  Clip clip;
  clip.Plane(btVector3(0, 1, 0), halfHeight, o, d);
  clip.Plane(btVector3(0, -1, 0), halfHeight, o, d);
  float a = d.x() * d.x() + d.z() * d.z();
  float b = o.x() * d.x() + o.z() * d.z();
  float c = o.x() * o.x() + o.z() * o.z() - radius * radius;
  if (a < 1e-12f) {
    if (c > 0) return std::nullopt;  // parallel to the axis, outside the side
  } else {
    float discriminant = b * b - a * c;
    if (discriminant < 0) return std::nullopt;
    float root = std::sqrt(discriminant);
    float sideEnter = (-b - root) / a;
    float sideExit = (-b + root) / a;
    if (sideEnter > clip.enter) {
      clip.enter = sideEnter;
      btVector3 p = o + d * sideEnter;
      clip.normal = btVector3(p.x(), 0, p.z()).normalized();
    }
    clip.exit = std::min(clip.exit, sideExit);
  }
  return clip.Result(maxDistance);
}

std::optional<LocalRayHit> Nearer(std::optional<LocalRayHit> a, std::optional<LocalRayHit> b) {
  if (!a) return b;
  if (!b) return a;
  return a->Distance <= b->Distance ? a : b;
}

std::optional<LocalRayHit> Capsule(float radius, float halfHeight, const btVector3& o, const btVector3& d,
                                   float maxDistance) {
  // Inside any part is inside the capsule.
  float y = std::max(-halfHeight, std::min(halfHeight, static_cast<float>(o.y())));
  if ((o - btVector3(0, y, 0)).length2() <= radius * radius) return std::nullopt;
  auto hit = Cylinder(radius, halfHeight, o, d, maxDistance);
  hit = Nearer(hit, Sphere(btVector3(0, halfHeight, 0), radius, o, d, maxDistance));
  return Nearer(hit, Sphere(btVector3(0, -halfHeight, 0), radius, o, d, maxDistance));
}

std::optional<LocalRayHit> Hull(const std::vector<btVector4>& planes, const btVector3& o, const btVector3& d,
                                float maxDistance) {
  Clip clip;
  for (const btVector4& plane : planes)
    clip.Plane(btVector3(plane.x(), plane.y(), plane.z()), plane.w(), o, d);
  return clip.Result(maxDistance);
}

std::optional<LocalRayHit> Mesh(btBvhTriangleMeshShape& mesh, const btVector3& o, const btVector3& d,
                                float maxDistance) {
  struct Nearest : btTriangleRaycastCallback {
    using btTriangleRaycastCallback::btTriangleRaycastCallback;
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
      if (fraction < best) {
        best = fraction;
        bestNormal = normal;
      }
      return fraction;
    }
    btScalar best = 2;
    btVector3 bestNormal{0, 0, 0};
  };
  btVector3 to = o + d * maxDistance;
  Nearest callback(o, to);
  mesh.performRaycast(&callback, o, to);
  if (callback.best > 1) return std::nullopt;
  btVector3 normal = callback.bestNormal.normalized();
  if (normal.dot(d) > 0) normal = -normal;  // facing the ray's origin side
  return LocalRayHit{callback.best * maxDistance, normal};
}

}  // namespace

std::optional<LocalRayHit> RayCastLeaf(const Shape& leaf, const btVector3& origin, const btVector3& direction,
                                       float maxDistance) {
  const btCollisionShape* shape = leaf.BulletShape();  // ray casts do not change it
  if (!shape) return std::nullopt;
  switch (leaf.Type()) {
    case ShapeType::Sphere:
      return Sphere(btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), origin,
                    direction, maxDistance);
    case ShapeType::Box:
      return Box(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), origin, direction,
                 maxDistance);
    case ShapeType::Cylinder: {
      btVector3 half = static_cast<const btCylinderShape*>(shape)->getHalfExtentsWithMargin();
      return Cylinder(half.x(), half.y(), origin, direction, maxDistance);
    }
    case ShapeType::Capsule: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      return Capsule(capsule->getRadius(), capsule->getHalfHeight(), origin, direction, maxDistance);
    }
    case ShapeType::ConvexHull:
      return Hull(leaf.HullPlanes(), origin, direction, maxDistance);
    case ShapeType::TriangleMesh:
      return Mesh(*static_cast<btBvhTriangleMeshShape*>(leaf.BulletShape()), origin, direction, maxDistance);
    case ShapeType::Compound:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace engine
