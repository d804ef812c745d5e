#include "engine/physics/ray_cast.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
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

// A ring hull's outline (lowest ring first, convex): the slab between the end rings cut by one
// cone per side, each the convex set rho <= l(y) with l the side's line (rho: distance from the
// axis). The ray's stretch inside each is an interval; the hit is the start of their intersection.
std::optional<LocalRayHit> RingHull(const std::vector<HullRing>& outline, const btVector3& origin,
                                    const btVector3& direction, float maxDistance) {
  if (outline.size() < 2) return std::nullopt;
  const double ox = origin.x(), oy = origin.y(), oz = origin.z();
  const double dx = direction.x(), dy = direction.y(), dz = direction.z();
  double enter = 0, exit = maxDistance;
  btVector3 normal(0, 0, 0);
  bool entered = false;
  auto clipTo = [&](double from, double to, const btVector3& entryNormal) {
    if (from > enter) {
      enter = from;
      normal = entryNormal;
      entered = true;
    }
    exit = std::min(exit, to);
  };

  const double bottom = outline.front().Height, top = outline.back().Height;
  if (std::abs(dy) < 1e-12) {
    if (oy < bottom || oy > top) return std::nullopt;
  } else {
    double tBottom = (bottom - oy) / dy, tTop = (top - oy) / dy;
    if (dy > 0) {
      clipTo(tBottom, tTop, btVector3(0, -1, 0));
    } else {
      clipTo(tTop, tBottom, btVector3(0, 1, 0));
    }
  }
  if (enter > exit) return std::nullopt;

  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    const HullRing& a = outline[i];
    const HullRing& b = outline[i + 1];
    double slope = (double{b.Radius} - a.Radius) / (double{b.Height} - a.Height);
    // f(t) = rho(t) - l(y(t)) is convex along the ray; f = 0 where rho^2 = l^2 (l >= 0 within
    // the slab, the outline being convex).
    double l0 = a.Radius + slope * (oy - a.Height), l1 = slope * dy;
    auto f = [&](double t) {
      double x = ox + t * dx, z = oz + t * dz;
      return std::sqrt(x * x + z * z) - (l0 + t * l1);
    };
    double qa = dx * dx + dz * dz - l1 * l1;
    double qb = 2 * (ox * dx + oz * dz) - 2 * l0 * l1;
    double qc = ox * ox + oz * oz - l0 * l0;
    std::array<double, 4> marks{enter, exit, enter, exit};
    std::size_t count = 2;
    if (std::abs(qa) > 1e-12) {
      double disc = qb * qb - 4 * qa * qc;
      if (disc >= 0) {
        double root = std::sqrt(disc);
        for (double t : {(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)}) {
          if (t > enter && t < exit) marks[count++] = t;
        }
      }
    } else if (std::abs(qb) > 1e-12) {
      double t = -qc / qb;
      if (t > enter && t < exit) marks[count++] = t;
    }
    std::sort(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(count));
    // The pieces between the marks lie wholly inside or outside; the inside ones are adjacent.
    double from = 0, to = -1;
    bool any = false;
    for (std::size_t k = 0; k + 1 < count; ++k) {
      double mid = 0.5 * (marks[k] + marks[k + 1]);
      if (marks[k + 1] - marks[k] <= 0 || f(mid) > 0) continue;
      if (!any) from = marks[k];
      to = marks[k + 1];
      any = true;
    }
    if (!any) return std::nullopt;
    double x = ox + from * dx, z = oz + from * dz;
    double rho = std::sqrt(x * x + z * z);
    btVector3 side = rho > 1e-12 ? btVector3(static_cast<btScalar>(x / rho), static_cast<btScalar>(-slope),
                                             static_cast<btScalar>(z / rho))
                                 : btVector3(0, static_cast<btScalar>(-slope), 0);
    clipTo(from, to, side.length2() > 0 ? side.normalized() : btVector3(0, 1, 0));
    if (enter > exit) return std::nullopt;
  }
  if (!entered) return std::nullopt;  // the origin is inside
  return LocalRayHit{static_cast<float>(enter), normal};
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
    case ShapeType::RingHull:
      return RingHull(leaf.RingOutline(), origin, direction, maxDistance);
    case ShapeType::TriangleMesh:
      return Mesh(*static_cast<btBvhTriangleMeshShape*>(leaf.BulletShape()), origin, direction, maxDistance);
    case ShapeType::Compound:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace engine
