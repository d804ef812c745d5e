// Volume, centroid and inertia of uniform solids, for the shapes' mass properties.
#pragma once
#include <span>

#include "engine/math.h"

namespace engine {

// A symmetric 3x3 matrix in double precision (inertia tensors, covariances).
struct Mat3 {
  double m[3][3] = {};

  static Mat3 Identity();
  static Mat3 Diagonal(double x, double y, double z);
  static Mat3 FromRotation(const Quat& q);  // the rotation matrix of a unit quaternion
  Mat3 operator+(const Mat3& o) const;
  Mat3 operator*(double s) const;
  Mat3 operator*(const Mat3& o) const;
  Mat3 Transposed() const;
  double Trace() const { return m[0][0] + m[1][1] + m[2][2]; }
};

// Inertia of a point mass at offset d (parallel-axis term): |d|^2 E - d d^T, times mass.
Mat3 ParallelAxisTerm(const Vec3& d, double mass);

struct SolidMassProperties {
  double Volume = 0;
  Vec3 Centroid;
  Mat3 UnitInertia;  // inertia with density 1 about the centroid
};

// The solid bounded by a closed, consistently wound triangle mesh (three indices a triangle);
// the winding may be either way round.
SolidMassProperties PolyhedronMassProperties(std::span<const Vec3> vertices,
                                             std::span<const int> triangleIndices);

}  // namespace engine
