// The convex hull of circles stacked along the y axis (a solid of revolution with a straight-
// sided profile): the Bullet shape behind Shape::RingHull and its mass properties. Its support
// point costs one dot product per ring, where a hull of the same rings drawn as polygons costs
// one per vertex (a turned piece of four rings: 4 instead of 32 to 40), and the solid is round.
#pragma once
#include <span>
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

#include "engine/physics/mass_properties.h"
#include "engine/physics/physics_types.h"

namespace engine {

// The rings on the hull's outline from the lowest to the highest: rings that lie inside the
// hull of the others are dropped. Empty when the rings do not make a solid (fewer than two
// heights, no radius above 0, a value not finite or a radius below 0).
std::vector<HullRing> RingHullOutline(std::span<const HullRing> rings);

// Volume, centroid and inertia (density 1) of the solid of an outline.
SolidMassProperties RingHullMassProperties(std::span<const HullRing> outline);

// Bullet's side: the outline moved inward by the collision margin, so that the margin's
// rounding brings the surface back to the outline.
class RingHullBulletShape : public btConvexInternalShape {
public:
  BT_DECLARE_ALIGNED_ALLOCATOR();

  RingHullBulletShape(std::span<const HullRing> outline, float margin);

  btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
  void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* supports,
                                                         int count) const override;
  // The exact box of the turned solid (tighter than a turned local box).
  void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override;
  // Bullet's rough box estimate; the bodies take their inertia from Shape's exact figures.
  void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
  const char* getName() const override { return "RingHull"; }

  const std::vector<HullRing>& InnerRings() const { return inner; }

private:
  std::vector<HullRing> inner;
};

}  // namespace engine
