#include "engine/physics/mass_properties.h"

#include <cmath>

namespace engine {

Mat3 Mat3::Identity() { return Diagonal(1, 1, 1); }

Mat3 Mat3::Diagonal(double x, double y, double z) {
  Mat3 r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Mat3 Mat3::FromRotation(const Quat& q) {
  double x = q.x, y = q.y, z = q.z, w = q.w;
  Mat3 r;
  r.m[0][0] = 1 - 2 * (y * y + z * z);
  r.m[0][1] = 2 * (x * y - z * w);
  r.m[0][2] = 2 * (x * z + y * w);
  r.m[1][0] = 2 * (x * y + z * w);
  r.m[1][1] = 1 - 2 * (x * x + z * z);
  r.m[1][2] = 2 * (y * z - x * w);
  r.m[2][0] = 2 * (x * z - y * w);
  r.m[2][1] = 2 * (y * z + x * w);
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

Mat3 Mat3::operator+(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j] + o.m[i][j];
  return r;
}

Mat3 Mat3::operator*(double s) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j] * s;
  return r;
}

Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
  return r;
}

Mat3 Mat3::Transposed() const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

Mat3 ParallelAxisTerm(const Vec3& d, double mass) {
  double v[3] = {d.x, d.y, d.z};
  double len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = mass * ((i == j ? len2 : 0.0) - v[i] * v[j]);
  return r;
}

// Sums, over tetrahedra from a reference vertex to every triangle, the signed volume, first
// moment and covariance (second moment) of the solid; then turns the covariance into the inertia
// about the centroid: I = tr(C) E - C.
SolidMassProperties PolyhedronMassProperties(std::span<const Vec3> vertices,
                                             std::span<const int> triangleIndices) {
  SolidMassProperties result;
  if (vertices.empty() || triangleIndices.size() < 3) return result;
  const Vec3 ref = vertices[0];
  // Covariance of the canonical tetrahedron (0, e1, e2, e3), divided by its det.
  Mat3 canonical;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) canonical.m[i][j] = (i == j ? 2.0 : 1.0) / 120.0;

  double volume = 0;
  double moment[3] = {0, 0, 0};
  Mat3 covariance;
  for (std::size_t t = 0; t + 2 < triangleIndices.size(); t += 3) {
    Vec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = vertices[static_cast<std::size_t>(triangleIndices[t + k])] - ref;
    Mat3 a;  // columns are the three edge vectors from the reference vertex
    for (int k = 0; k < 3; ++k) {
      a.m[0][k] = p[k].x;
      a.m[1][k] = p[k].y;
      a.m[2][k] = p[k].z;
    }
    double det = a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) -
                 a.m[0][1] * (a.m[1][0] * a.m[2][2] - a.m[1][2] * a.m[2][0]) +
                 a.m[0][2] * (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]);
    double tetVolume = det / 6.0;
    volume += tetVolume;
    moment[0] += tetVolume * (p[0].x + p[1].x + p[2].x) / 4.0;
    moment[1] += tetVolume * (p[0].y + p[1].y + p[2].y) / 4.0;
    moment[2] += tetVolume * (p[0].z + p[1].z + p[2].z) / 4.0;
    covariance = covariance + (a * canonical * a.Transposed()) * det;
  }
  if (std::abs(volume) < 1e-15) return result;
  if (volume < 0) {  // wound inside out: every term flips sign together
    volume = -volume;
    for (double& m : moment) m = -m;
    covariance = covariance * -1.0;
  }
  Vec3 centroid(static_cast<float>(moment[0] / volume), static_cast<float>(moment[1] / volume),
                static_cast<float>(moment[2] / volume));
  double c[3] = {moment[0] / volume, moment[1] / volume, moment[2] / volume};
  Mat3 aboutCentroid = covariance;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) aboutCentroid.m[i][j] -= volume * c[i] * c[j];
  result.Volume = volume;
  result.Centroid = ref + centroid;
  result.UnitInertia = Mat3::Identity() * aboutCentroid.Trace() + aboutCentroid * -1.0;
  return result;
}

}  // namespace engine
