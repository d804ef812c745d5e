#include "engine/physics/ring_hull.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// A point of the outline in the (height, radius) half-plane.
struct ProfilePoint {
  double Y;
  double R;
};

// Outward unit normal, in (height, radius), of the outline's side from a to b (a below b).
ProfilePoint SideNormal(const HullRing& a, const HullRing& b) {
  double dy = b.Height - a.Height, dr = b.Radius - a.Radius;
  double length = std::sqrt(dy * dy + dr * dr);
  return {-dr / length, dy / length};
}

// How far a corner moves inward so that both faces meeting there lie `margin` deeper: n.d =
// margin for both normals, at most four margins (sharp corners).
ProfilePoint InsetOffset(const ProfilePoint& n1, const ProfilePoint& n2, double margin) {
  double det = n1.Y * n2.R - n1.R * n2.Y;
  ProfilePoint d{n1.Y * margin, n1.R * margin};
  if (std::abs(det) > 1e-9) {
    d = {(margin * n2.R - n1.R * margin) / det, (n1.Y * margin - margin * n2.Y) / det};
  }
  double length = std::sqrt(d.Y * d.Y + d.R * d.R);
  if (length > 4 * margin) d = {d.Y * 4 * margin / length, d.R * 4 * margin / length};
  return d;
}

}  // namespace

std::vector<HullRing> RingHullOutline(std::span<const HullRing> rings) {
  std::vector<HullRing> sorted;
  bool anyRadius = false;
  for (const HullRing& ring : rings) {
    if (!std::isfinite(ring.Height) || !std::isfinite(ring.Radius) || ring.Radius < 0) return {};
    anyRadius = anyRadius || ring.Radius > 0;
    sorted.push_back(ring);
  }
  std::sort(sorted.begin(), sorted.end(), [](const HullRing& a, const HullRing& b) {
    return a.Height < b.Height || (a.Height == b.Height && a.Radius > b.Radius);
  });
  // Of rings at one height only the widest counts.
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const HullRing& a, const HullRing& b) { return a.Height == b.Height; }),
               sorted.end());
  if (sorted.size() < 2 || !anyRadius) return {};
  // The outer chain (largest radius) of the profile's convex hull, lowest ring first.
  std::vector<HullRing> outline;
  for (const HullRing& ring : sorted) {
    while (outline.size() >= 2) {
      const HullRing& a = outline[outline.size() - 2];
      const HullRing& b = outline.back();
      double cross = (double{b.Height} - a.Height) * (double{ring.Radius} - a.Radius) -
                     (double{b.Radius} - a.Radius) * (double{ring.Height} - a.Height);
      if (cross < 0) break;  // b bulges out: it stays
      outline.pop_back();
    }
    outline.push_back(ring);
  }
  return outline;
}

SolidMassProperties RingHullMassProperties(std::span<const HullRing> outline) {
  // Per side, r is linear in y: three-point Gauss-Legendre is exact for the r^4 integrands.
  constexpr std::array<double, 3> Nodes{-0.7745966692414834, 0.0, 0.7745966692414834};
  constexpr std::array<double, 3> Weights{5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
  double volume = 0, momentY = 0, axial = 0, transverse = 0;  // transverse about the origin
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    double y0 = outline[i].Height, y1 = outline[i + 1].Height;
    double r0 = outline[i].Radius, r1 = outline[i + 1].Radius;
    double half = 0.5 * (y1 - y0);
    for (std::size_t k = 0; k < Nodes.size(); ++k) {
      double t = 0.5 * (1 + Nodes[k]);
      double y = y0 + t * (y1 - y0), r = r0 + t * (r1 - r0);
      double w = Weights[k] * half * Pi;
      volume += w * r * r;
      momentY += w * r * r * y;
      axial += w * 0.5 * r * r * r * r;
      transverse += w * (0.25 * r * r * r * r + r * r * y * y);
    }
  }
  SolidMassProperties props;
  props.Volume = volume;
  if (volume <= 0) return props;
  double centroidY = momentY / volume;
  props.Centroid = {0, static_cast<float>(centroidY), 0};
  double aboutCentroid = transverse - volume * centroidY * centroidY;
  props.UnitInertia = Mat3::Diagonal(aboutCentroid, axial, aboutCentroid);
  return props;
}

RingHullBulletShape::RingHullBulletShape(std::span<const HullRing> outline, float margin) {
  m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
  setMargin(margin);
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    ProfilePoint below = i == 0 ? ProfilePoint{-1, 0} : SideNormal(outline[i - 1], outline[i]);
    ProfilePoint above = i + 1 == n ? ProfilePoint{1, 0} : SideNormal(outline[i], outline[i + 1]);
    ProfilePoint d = InsetOffset(below, above, margin);
    inner.push_back({static_cast<float>(outline[i].Height - d.Y),
                     static_cast<float>(std::max(0.0, outline[i].Radius - d.R))});
  }
}

btVector3 RingHullBulletShape::localGetSupportingVertexWithoutMargin(const btVector3& d) const {
  btScalar across = std::sqrt(d.x() * d.x() + d.z() * d.z());
  const HullRing* best = &inner.front();
  btScalar bestReach = -BT_LARGE_FLOAT;
  for (const HullRing& ring : inner) {
    btScalar reach = ring.Radius * across + ring.Height * d.y();
    if (reach > bestReach) {
      bestReach = reach;
      best = &ring;
    }
  }
  // Straight along the axis every point of the ring is as far: take one.
  if (across < 1e-9f) return btVector3(best->Radius, best->Height, 0);
  btScalar scale = best->Radius / across;
  return btVector3(d.x() * scale, best->Height, d.z() * scale);
}

void RingHullBulletShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                                            btVector3* supports,
                                                                            int count) const {
  for (int i = 0; i < count; ++i) supports[i] = localGetSupportingVertexWithoutMargin(directions[i]);
}

void RingHullBulletShape::getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const {
  const btMatrix3x3& basis = transform.getBasis();
  btScalar margin = getMargin();
  for (int axis = 0; axis < 3; ++axis) {
    // World axis in the shape's frame: the basis row. Its reach forwards and backwards.
    btVector3 along = basis.getRow(axis);
    btScalar across = std::sqrt(along.x() * along.x() + along.z() * along.z());
    btScalar forward = -BT_LARGE_FLOAT, backward = -BT_LARGE_FLOAT;
    for (const HullRing& ring : inner) {
      forward = std::max(forward, ring.Radius * across + ring.Height * along.y());
      backward = std::max(backward, ring.Radius * across - ring.Height * along.y());
    }
    aabbMax[axis] = transform.getOrigin()[axis] + forward + margin;
    aabbMin[axis] = transform.getOrigin()[axis] - backward - margin;
  }
}

void RingHullBulletShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
  btVector3 lo, hi;
  getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 size = hi - lo;
  inertia = mass / 12 *
            btVector3(size.y() * size.y() + size.z() * size.z(), size.x() * size.x() + size.z() * size.z(),
                      size.x() * size.x() + size.y() * size.y());
}

}  // namespace engine
