// Exact ray casts against one leaf shape in its own frame. Bullet's convex ray test stops
// within millimetres of the surface and misses thin boxes; the game aims touches with rays, so
// primitives and hulls are intersected analytically here (triangle meshes use Bullet's exact
// triangle test).
#pragma once
#include <optional>

#include <LinearMath/btVector3.h>

namespace engine {

class Shape;

struct LocalRayHit {
  float Distance = 0;  // along the unit direction
  btVector3 Normal;    // outward, in the shape's frame
};

// The first entry of the ray (origin, unit direction) into the solid within maxDistance. A ray
// that starts inside the solid does not hit it.
std::optional<LocalRayHit> RayCastLeaf(const Shape& leaf, const btVector3& origin, const btVector3& direction,
                                       float maxDistance);

}  // namespace engine
