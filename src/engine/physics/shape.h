// Collision shapes with their material: primitives, convex hulls, static triangle meshes and
// compounds of children at local poses. A shape belongs to exactly one body (the body takes
// ownership); contacts and ray hits always name a leaf shape, never a compound.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <LinearMath/btVector3.h>

#include "engine/math.h"
#include "engine/physics/mass_properties.h"
#include "engine/physics/physics_types.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine {

enum class ShapeType { Sphere, Box, Cylinder, Capsule, ConvexHull, RingHull, TriangleMesh, Compound };

class Shape {
public:
  // Factories. Cylinders and capsules stand along their local y axis; capsule halfHeight is the
  // half length of the straight part (total height = 2 * (halfHeight + radius)).
  static std::unique_ptr<Shape> Sphere(float radius);
  static std::unique_ptr<Shape> Box(const Vec3& halfExtents);
  static std::unique_ptr<Shape> Cylinder(float radius, float halfHeight);
  static std::unique_ptr<Shape> Capsule(float radius, float halfHeight);
  // The convex hull of the points (at least 4, not all in a plane; otherwise logs an error and
  // returns null).
  [[nodiscard]] static std::unique_ptr<Shape> ConvexHull(std::span<const Vec3> points);
  // The convex hull of level circles centred on the local y axis: a round solid of revolution
  // with straight sides (a piece of a turned body). Far cheaper in contacts than a hull of many points.
  // Rings inside the hull of the others are dropped. At least two heights and a radius above 0;
  // otherwise logs an error and returns null.
  [[nodiscard]] static std::unique_ptr<Shape> RingHull(std::span<const HullRing> rings);
  // A triangle mesh for static bodies only (three indices per triangle). Null with a log line
  // on bad input (no triangles, index out of range). Cannot be a compound child.
  [[nodiscard]] static std::unique_ptr<Shape> TriangleMesh(std::span<const Vec3> vertices,
                                                           std::span<const std::uint32_t> indices);
  // An empty compound; add children with AddChild before giving it to a body.
  static std::unique_ptr<Shape> Compound();

  ~Shape();
  Shape(const Shape&) = delete;
  Shape& operator=(const Shape&) = delete;

  // Compound only: adds a child at a pose in the compound's frame and returns it. A compound
  // child that is itself a compound is flattened (its leaves are moved in). Must be called
  // before the compound is given to a body. Triangle meshes are refused (logged, returns null).
  Shape* AddChild(std::unique_ptr<Shape> child, const Vec3& localPosition = {},
                  const Quat& localRotation = {});

  ShapeType Type() const { return type; }
  bool IsCompound() const { return type == ShapeType::Compound; }
  // Leaves of a compound in the order added (empty for a leaf).
  const std::vector<std::unique_ptr<Shape>>& Children() const { return children; }
  Shape* Parent() const { return parent; }
  // Pose in the parent compound's frame (identity for a root shape).
  Vec3 LocalPosition() const { return localPosition; }
  Quat LocalRotation() const { return localRotation; }

  // Material of a leaf. On a compound the setters apply to every leaf and the getters read the
  // first leaf.
  const PhysicsMaterial& Material() const;
  void SetMaterial(const PhysicsMaterial& material);
  float Friction() const { return Material().Friction; }
  void SetFriction(float friction);  // cheap; meant to be called every step (a surface whose grip changes)
  void SetRestitution(float restitution);
  void SetRollingFriction(float rollingFriction);
  void SetSpinningFriction(float spinningFriction);
  void SetFrictionCombine(CombineMode mode);
  void SetRestitutionCombine(CombineMode mode);

  // Mass properties of the solid (uniform density) in the shape's own frame.
  float Volume() const;
  Vec3 CenterOfMass() const;

  // The body this shape (or its compound root) belongs to; null until given to one.
  RigidBody* Body() const;

  std::string Name;          // for logs and debugging
  void* UserData = nullptr;  // a pointer back to the game object, not owned

  // Internal: the Bullet shape of a leaf (null for a compound); a hull's face planes
  // (outward normal in x, y, z and offset in w) and a ring hull's outline, lowest ring first,
  // for exact ray casts.
  btCollisionShape* BulletShape() const { return bulletShape.get(); }
  const std::vector<btVector4>& HullPlanes() const { return hullPlanes; }
  const std::vector<HullRing>& RingOutline() const { return ringOutline; }

private:
  friend class RigidBody;
  explicit Shape(ShapeType type);
  void ComputeMassProperties();
  // Principal moments (diagonal of the inertia tensor, own axes) of this solid with the given
  // mass, about a point of its own frame.
  Vec3 InertiaDiagonalAbout(const Vec3& point, float mass) const;
  void SetBody(RigidBody* owner);

  ShapeType type;
  std::unique_ptr<btCollisionShape> bulletShape;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;  // triangle meshes only
  std::vector<Vec3> meshVertices;                        // storage the mesh data points into
  std::vector<int> meshIndices;
  std::vector<btVector4> hullPlanes;
  std::vector<HullRing> ringOutline;
  std::vector<std::unique_ptr<Shape>> children;
  Shape* parent = nullptr;
  RigidBody* body = nullptr;
  Vec3 localPosition;
  Quat localRotation;
  PhysicsMaterial material;
  float volume = 0;
  Vec3 centerOfMass;
  // Inertia of the solid with unit density about its centre of mass, in its own axes.
  Mat3 unitInertia;
};

}  // namespace engine
