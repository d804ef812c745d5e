#include "engine/physics/shape.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/ring_hull.h"

namespace engine {

namespace {

// Bullet rounds convex shapes by a collision margin (0.04 m by default, a third of a slim body's
// width). Boxes and cylinders keep their outer size with a smaller margin inside; hulls are
// moved in by the margin first so that the margin brings them back to their true size. 2 mm let
// standing bodies settle fastest of the margins tried (1 to 8 mm); Bullet's face-clipping
// contacts ignore the margin and made standing bodies rock, so they are not used.
constexpr float ConvexMargin = 0.002f;

float MarginFor(float smallestHalfExtent) { return std::min(ConvexMargin, 0.25f * smallestHalfExtent); }

bool IsPositiveFinite(float v) { return std::isfinite(v) && v > 0; }

// The offset d that moves a hull vertex so that each of its faces' planes lies `margin` deeper:
// n.d = margin for every face normal n there, in the least-squares sense (a little damping keeps
// nearly flat corners sane), never more than four margins long (sharp tips).
btVector3 InsetDirection(const std::vector<btVector4>& planes, const std::vector<int>& faces, float margin) {
  double a[3][3] = {{1e-3, 0, 0}, {0, 1e-3, 0}, {0, 0, 1e-3}};
  double b[3] = {0, 0, 0};
  for (int f : faces) {
    const btVector4& p = planes[static_cast<std::size_t>(f)];
    double n[3] = {p.x(), p.y(), p.z()};
    for (int r = 0; r < 3; ++r) {
      b[r] += n[r] * margin;
      for (int c = 0; c < 3; ++c) a[r][c] += n[r] * n[c];
    }
  }
  auto det3 = [](const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  double det = det3(a);
  if (std::abs(det) < 1e-12) return btVector3(0, 0, 0);
  double d[3];
  for (int col = 0; col < 3; ++col) {  // Cramer's rule
    double m[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = c == col ? b[r] : a[r][c];
    d[col] = det3(m) / det;
  }
  btVector3 offset(static_cast<btScalar>(d[0]), static_cast<btScalar>(d[1]), static_cast<btScalar>(d[2]));
  btScalar length = offset.length();
  return length > 4 * margin ? offset * (4 * margin / length) : offset;
}

std::unique_ptr<Shape> Fallback(std::string_view what) {
  LogError(std::string("Physics: ") + std::string(what));
  return nullptr;
}

}  // namespace

Shape::Shape(ShapeType shapeType) : type(shapeType) {}
Shape::~Shape() = default;

std::unique_ptr<Shape> Shape::Sphere(float radius) {
  if (!IsPositiveFinite(radius)) {
    LogError("Physics: sphere radius " + std::to_string(radius) + " is not positive; using 0.01 m.");
    radius = 0.01f;
  }
  std::unique_ptr<Shape> shape(new Shape(ShapeType::Sphere));
  shape->bulletShape = std::make_unique<btSphereShape>(radius);
  shape->volume = 4.0f / 3.0f * Pi * radius * radius * radius;
  double i = 0.4 * shape->volume * radius * radius;
  shape->unitInertia = Mat3::Diagonal(i, i, i);
  return shape;
}

std::unique_ptr<Shape> Shape::Box(const Vec3& halfExtents) {
  Vec3 h = halfExtents;
  if (!IsPositiveFinite(h.x) || !IsPositiveFinite(h.y) || !IsPositiveFinite(h.z)) {
    LogError("Physics: box half extents must be positive; using 0.01 m where not.");
    if (!IsPositiveFinite(h.x)) h.x = 0.01f;
    if (!IsPositiveFinite(h.y)) h.y = 0.01f;
    if (!IsPositiveFinite(h.z)) h.z = 0.01f;
  }
  std::unique_ptr<Shape> shape(new Shape(ShapeType::Box));
  auto box = std::make_unique<btBoxShape>(ToBullet(h));
  box->setMargin(MarginFor(std::min({h.x, h.y, h.z})));
  shape->bulletShape = std::move(box);
  shape->volume = 8.0f * h.x * h.y * h.z;
  double v = shape->volume;
  shape->unitInertia = Mat3::Diagonal(v * (h.y * h.y + h.z * h.z) / 3.0, v * (h.x * h.x + h.z * h.z) / 3.0,
                                      v * (h.x * h.x + h.y * h.y) / 3.0);
  return shape;
}

std::unique_ptr<Shape> Shape::Cylinder(float radius, float halfHeight) {
  if (!IsPositiveFinite(radius) || !IsPositiveFinite(halfHeight)) {
    LogError("Physics: cylinder radius and half height must be positive; using 0.01 m where not.");
    if (!IsPositiveFinite(radius)) radius = 0.01f;
    if (!IsPositiveFinite(halfHeight)) halfHeight = 0.01f;
  }
  std::unique_ptr<Shape> shape(new Shape(ShapeType::Cylinder));
  auto cylinder = std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
  cylinder->setMargin(MarginFor(std::min(radius, halfHeight)));
  shape->bulletShape = std::move(cylinder);
  double v = Pi * radius * radius * 2.0 * halfHeight;
  shape->volume = static_cast<float>(v);
  double side = v * (3.0 * radius * radius + 4.0 * halfHeight * halfHeight) / 12.0;
  shape->unitInertia = Mat3::Diagonal(side, v * radius * radius / 2.0, side);
  return shape;
}

std::unique_ptr<Shape> Shape::Capsule(float radius, float halfHeight) {
  if (!IsPositiveFinite(radius) || !(std::isfinite(halfHeight) && halfHeight >= 0)) {
    LogError("Physics: capsule radius must be positive and half height not negative.");
    if (!IsPositiveFinite(radius)) radius = 0.01f;
    if (!(std::isfinite(halfHeight) && halfHeight >= 0)) halfHeight = 0;
  }
  std::unique_ptr<Shape> shape(new Shape(ShapeType::Capsule));
  shape->bulletShape = std::make_unique<btCapsuleShape>(radius, 2.0f * halfHeight);
  double r = radius, h = halfHeight;
  double vc = Pi * r * r * 2.0 * h;        // straight part
  double vs = 4.0 / 3.0 * Pi * r * r * r;  // both caps together
  shape->volume = static_cast<float>(vc + vs);
  double axial = vc * r * r / 2.0 + vs * 0.4 * r * r;
  double side = vc * (4.0 * h * h / 12.0 + r * r / 4.0) + vs * (0.4 * r * r + h * h + 0.75 * h * r);
  shape->unitInertia = Mat3::Diagonal(side, axial, side);
  return shape;
}

std::unique_ptr<Shape> Shape::ConvexHull(std::span<const Vec3> points) {
  if (points.size() < 4) return Fallback("a convex hull needs at least 4 points.");
  for (const Vec3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      return Fallback("a convex hull point is not finite.");
    }
  }
  // The true hull, for the mass properties.
  btConvexHullComputer hull;
  hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0, 0);
  std::vector<Vec3> hullVertices;
  for (int i = 0; i < hull.vertices.size(); ++i) hullVertices.push_back(FromBullet(hull.vertices[i]));
  std::vector<int> triangles;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
    int a = first->getSourceVertex();
    while (edge->getTargetVertex() != a) {  // fan from the first vertex of the face
      triangles.push_back(a);
      triangles.push_back(edge->getSourceVertex());
      triangles.push_back(edge->getTargetVertex());
      edge = edge->getNextEdgeOfFace();
    }
  }
  SolidMassProperties props = PolyhedronMassProperties(hullVertices, triangles);
  if (props.Volume <= 1e-12) return Fallback("convex hull points are flat or coincident.");

  // Face planes (Newell's normal over each face loop) and, per vertex, the faces meeting there.
  std::vector<btVector4> planes;
  std::vector<std::vector<int>> facesOfVertex(hullVertices.size());
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* edge = first;
    btVector3 normal(0, 0, 0), center(0, 0, 0);
    int corners = 0;
    do {
      btVector3 a = hull.vertices[edge->getSourceVertex()];
      btVector3 b = hull.vertices[edge->getTargetVertex()];
      normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()),
                          (a.x() - b.x()) * (a.y() + b.y()));
      center += a;
      ++corners;
      facesOfVertex[static_cast<std::size_t>(edge->getSourceVertex())].push_back(f);
      edge = edge->getNextEdgeOfFace();
    } while (edge != first);
    center /= static_cast<btScalar>(corners);
    normal.normalize();
    if (normal.dot(center - ToBullet(props.Centroid)) < 0) normal = -normal;  // outward
    planes.emplace_back(normal.x(), normal.y(), normal.z(), normal.dot(center));
  }

  // Bullet rounds the hull by its margin outward, so every vertex moves inward until each face
  // meeting there lies a margin deeper; the rounding then brings the surface back. Unlike
  // shrinking the planes (which adds a vertex per face corner) this keeps the vertex count, and
  // each vertex costs time in every contact test.
  Vec3 lo = hullVertices[0], hi = hullVertices[0];
  for (const Vec3& v : hullVertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  float margin = MarginFor(0.5f * std::min({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}));
  auto convex = std::make_unique<btConvexHullShape>();
  for (std::size_t i = 0; i < hullVertices.size(); ++i) {
    btVector3 inset = InsetDirection(planes, facesOfVertex[i], margin);
    convex->addPoint(ToBullet(hullVertices[i]) - inset, false);
  }
  convex->recalcLocalAabb();
  convex->setMargin(margin);

  std::unique_ptr<Shape> shape(new Shape(ShapeType::ConvexHull));
  shape->bulletShape = std::move(convex);
  shape->volume = static_cast<float>(props.Volume);
  shape->centerOfMass = props.Centroid;
  shape->unitInertia = props.UnitInertia;
  shape->hullPlanes = std::move(planes);
  return shape;
}

std::unique_ptr<Shape> Shape::RingHull(std::span<const HullRing> rings) {
  std::vector<HullRing> outline = RingHullOutline(rings);
  if (outline.empty()) {
    return Fallback("a ring hull needs finite rings at two heights at least, radii not negative, one above 0.");
  }
  SolidMassProperties props = RingHullMassProperties(outline);
  if (props.Volume <= 1e-12) return Fallback("a ring hull has no volume.");
  float widest = 0;
  for (const HullRing& ring : outline) widest = std::max(widest, ring.Radius);
  float margin = MarginFor(std::min(widest, 0.5f * (outline.back().Height - outline.front().Height)));
  std::unique_ptr<Shape> shape(new Shape(ShapeType::RingHull));
  shape->bulletShape = std::make_unique<RingHullBulletShape>(outline, margin);
  shape->volume = static_cast<float>(props.Volume);
  shape->centerOfMass = props.Centroid;
  shape->unitInertia = props.UnitInertia;
  shape->ringOutline = std::move(outline);
  return shape;
}

std::unique_ptr<Shape> Shape::TriangleMesh(std::span<const Vec3> vertices,
                                           std::span<const std::uint32_t> indices) {
  if (vertices.empty() || indices.size() < 3 || indices.size() % 3 != 0) {
    return Fallback("a triangle mesh needs vertices and a whole number of triangles.");
  }
  for (std::uint32_t index : indices) {
    if (index >= vertices.size()) return Fallback("a triangle mesh index is out of range.");
  }
  std::unique_ptr<Shape> shape(new Shape(ShapeType::TriangleMesh));
  shape->meshVertices.assign(vertices.begin(), vertices.end());
  shape->meshIndices.assign(indices.begin(), indices.end());
  shape->meshData = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices.size() / 3), shape->meshIndices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(vertices.size()), &shape->meshVertices[0].x, static_cast<int>(sizeof(Vec3)));
  shape->bulletShape = std::make_unique<btBvhTriangleMeshShape>(shape->meshData.get(), true);
  return shape;  // volume 0: a mesh is for static bodies, which need no mass
}

std::unique_ptr<Shape> Shape::Compound() { return std::unique_ptr<Shape>(new Shape(ShapeType::Compound)); }

Shape* Shape::AddChild(std::unique_ptr<Shape> child, const Vec3& localPosition, const Quat& localRotation) {
  if (type != ShapeType::Compound) {
    LogError("Physics: AddChild on a shape that is not a compound.");
    return nullptr;
  }
  if (body) {
    LogError("Physics: AddChild on a compound already given to a body.");
    return nullptr;
  }
  if (!child) {
    LogError("Physics: AddChild with no shape.");
    return nullptr;
  }
  if (child->type == ShapeType::TriangleMesh) {
    LogError("Physics: a triangle mesh cannot be a compound child.");
    return nullptr;
  }
  Quat rotation = localRotation.Normalized();
  if (child->IsCompound()) {  // flatten: the grandchildren move in with composed poses
    Shape* last = nullptr;
    for (auto& grandchild : child->children) {
      Vec3 position = localPosition + rotation.Rotate(grandchild->localPosition);
      Quat composed = rotation * grandchild->localRotation;
      grandchild->parent = nullptr;
      last = AddChild(std::move(grandchild), position, composed);
    }
    return last;
  }
  child->parent = this;
  child->localPosition = localPosition;
  child->localRotation = rotation;
  children.push_back(std::move(child));
  ComputeMassProperties();
  return children.back().get();
}

void Shape::ComputeMassProperties() {
  if (type != ShapeType::Compound) return;
  double total = 0;
  Vec3 weighted;
  for (const auto& child : children) {
    total += child->volume;
    weighted += (child->localPosition + child->localRotation.Rotate(child->centerOfMass)) * child->volume;
  }
  volume = static_cast<float>(total);
  centerOfMass = total > 0 ? weighted / static_cast<float>(total) : Vec3{};
  Mat3 sum;
  for (const auto& child : children) {
    Mat3 r = Mat3::FromRotation(child->localRotation);
    Vec3 childCenter = child->localPosition + child->localRotation.Rotate(child->centerOfMass);
    sum = sum + r * child->unitInertia * r.Transposed() +
          ParallelAxisTerm(childCenter - centerOfMass, child->volume);
  }
  unitInertia = sum;
}

Vec3 Shape::InertiaDiagonalAbout(const Vec3& point, float mass) const {
  if (volume <= 0) return {0, 0, 0};
  double density = mass / volume;
  Mat3 about = (unitInertia + ParallelAxisTerm(centerOfMass - point, volume)) * density;
  return {static_cast<float>(about.m[0][0]), static_cast<float>(about.m[1][1]),
          static_cast<float>(about.m[2][2])};
}

const PhysicsMaterial& Shape::Material() const {
  if (type == ShapeType::Compound && !children.empty()) return children.front()->Material();
  return material;
}

namespace {

// Material values are coefficients: finite and not negative. A bad one is refused with a log
// line rather than let into the solver, where it would poison every body it touches.
bool IsMaterialValue(float value, const char* what) {
  if (std::isfinite(value) && value >= 0) return true;
  LogError(std::string("Physics: ") + what + " " + std::to_string(value) +
           " must be finite and not negative; ignored.");
  return false;
}

}  // namespace

void Shape::SetMaterial(const PhysicsMaterial& newMaterial) {
  if (!IsMaterialValue(newMaterial.Friction, "friction") ||
      !IsMaterialValue(newMaterial.Restitution, "restitution") ||
      !IsMaterialValue(newMaterial.RollingFriction, "rolling friction") ||
      !IsMaterialValue(newMaterial.SpinningFriction, "spinning friction")) {
    return;
  }
  material = newMaterial;
  for (auto& child : children) child->SetMaterial(newMaterial);
}

void Shape::SetFriction(float friction) {
  if (!IsMaterialValue(friction, "friction")) return;
  material.Friction = friction;
  for (auto& child : children) child->SetFriction(friction);
}

void Shape::SetRestitution(float restitution) {
  if (!IsMaterialValue(restitution, "restitution")) return;
  material.Restitution = restitution;
  for (auto& child : children) child->SetRestitution(restitution);
}

void Shape::SetRollingFriction(float rollingFriction) {
  if (!IsMaterialValue(rollingFriction, "rolling friction")) return;
  material.RollingFriction = rollingFriction;
  for (auto& child : children) child->SetRollingFriction(rollingFriction);
}

void Shape::SetSpinningFriction(float spinningFriction) {
  if (!IsMaterialValue(spinningFriction, "spinning friction")) return;
  material.SpinningFriction = spinningFriction;
  for (auto& child : children) child->SetSpinningFriction(spinningFriction);
}

void Shape::SetFrictionCombine(CombineMode mode) {
  material.FrictionCombine = mode;
  for (auto& child : children) child->SetFrictionCombine(mode);
}

void Shape::SetRestitutionCombine(CombineMode mode) {
  material.RestitutionCombine = mode;
  for (auto& child : children) child->SetRestitutionCombine(mode);
}

float Shape::Volume() const { return volume; }
Vec3 Shape::CenterOfMass() const { return centerOfMass; }

RigidBody* Shape::Body() const { return body; }

void Shape::SetBody(RigidBody* owner) {
  body = owner;
  for (auto& child : children) child->SetBody(owner);
}

float CombineMaterialValues(float a, CombineMode modeA, float b, CombineMode modeB) {
  switch (std::max(modeA, modeB)) {
    case CombineMode::Average:
      return 0.5f * (a + b);
    case CombineMode::Minimum:
      return std::min(a, b);
    case CombineMode::Multiply:
      return a * b;
    case CombineMode::Maximum:
      return std::max(a, b);
  }
  return 0.5f * (a + b);
}

}  // namespace engine
