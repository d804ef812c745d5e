#include "engine/render/mesh_data.h"

#include <algorithm>
#include <cmath>

namespace engine {

void MeshData::ComputeBounds() {
  if (Vertices.empty()) {
    BoundsMin = BoundsMax = {};
    return;
  }
  BoundsMin = BoundsMax = Vertices[0].Position;
  for (const MeshVertex& v : Vertices) {
    BoundsMin = {std::min(BoundsMin.x, v.Position.x), std::min(BoundsMin.y, v.Position.y),
                 std::min(BoundsMin.z, v.Position.z)};
    BoundsMax = {std::max(BoundsMax.x, v.Position.x), std::max(BoundsMax.y, v.Position.y),
                 std::max(BoundsMax.z, v.Position.z)};
  }
}

void MeshData::Append(const MeshData& other) {
  auto base = static_cast<std::uint32_t>(Vertices.size());
  Vertices.insert(Vertices.end(), other.Vertices.begin(), other.Vertices.end());
  for (std::uint32_t i : other.Indices) Indices.push_back(base + i);
  ComputeBounds();
}

namespace {

// One quad face: corners in order around the face so that (c1-c0)x(c3-c0) is the outward normal.
void AddQuad(MeshData& mesh, const Vec3 (&c)[4], const Vec3& normal, const float (&u)[4], const float (&v)[4]) {
  auto base = static_cast<std::uint32_t>(mesh.Vertices.size());
  for (int i = 0; i < 4; ++i) mesh.Vertices.push_back({c[i], normal, u[i], v[i]});
  // Pick the winding that makes the triangles face along the normal.
  Vec3 n = Cross(c[1] - c[0], c[2] - c[0]);
  if (Dot(n, normal) >= 0) {
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  } else {
    mesh.Indices.insert(mesh.Indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
}

MeshData BoxWithUvScale(const Vec3& size, bool metricUv) {
  MeshData mesh;
  Vec3 h = size * 0.5f;
  // For each axis-aligned face: normal, and the two in-face axes (u along a, v along b).
  struct Face {
    Vec3 Normal, A, B;
    float LengthA, LengthB;
  };
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, size.z, size.y},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, size.z, size.y},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, size.x, size.z},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}, size.x, size.z},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, size.x, size.y},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, size.x, size.y},
  };
  for (const Face& f : faces) {
    Vec3 centre{f.Normal.x * h.x, f.Normal.y * h.y, f.Normal.z * h.z};
    Vec3 a{f.A.x * h.x, f.A.y * h.y, f.A.z * h.z};
    Vec3 b{f.B.x * h.x, f.B.y * h.y, f.B.z * h.z};
    Vec3 corners[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
    float su = 1, sv = 1;
    if (metricUv) {
      // Grain along x: the face's x extent (or its longer side) becomes u.
      su = f.LengthA;
      sv = f.LengthB;
    }
    float u[4] = {0, su, su, 0};
    float v[4] = {0, 0, sv, sv};
    AddQuad(mesh, corners, f.Normal, u, v);
  }
  mesh.ComputeBounds();
  return mesh;
}

}  // namespace

MeshData MakeBox(const Vec3& size) { return BoxWithUvScale(size, false); }

MeshData MakePlank(const Vec3& size) { return BoxWithUvScale(size, true); }

MeshData MakeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  MeshData mesh;
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float polar = Pi * (1.0f - v);  // from the south pole (v = 0) up
    // Exact poles, so the triangles there close without slivers.
    float y = r == 0 ? -1.0f : (r == rings ? 1.0f : std::cos(polar));
    float ringRadius = (r == 0 || r == rings) ? 0.0f : std::sin(polar);
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float a = u * 2 * Pi;
      Vec3 n{ringRadius * std::cos(a), y, ringRadius * std::sin(a)};
      mesh.Vertices.push_back({n * radius, n, u, v});
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
      // Outward winding: with u growing towards +z from +x and v upwards, (b-a)x(c-a) points in.
      // At the poles one of the quad's two triangles has no area and is left out.
      if (r != 0) mesh.Indices.insert(mesh.Indices.end(), {a, c, b});
      if (r != rings - 1) mesh.Indices.insert(mesh.Indices.end(), {b, c, d});
    }
  }
  mesh.ComputeBounds();
  return mesh;
}

MeshData MakeLathe(const std::vector<ProfilePoint>& profile, int segments) {
  MeshData mesh;
  if (profile.size() < 2) return mesh;
  segments = std::max(segments, 3);
  const float top = std::max(profile.back().Height, 1e-6f);
  const std::size_t n = profile.size();
  // Smooth normals from the profile's slope at each point (central differences).
  std::vector<std::pair<float, float>> normals2d(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ProfilePoint& p0 = profile[i == 0 ? 0 : i - 1];
    const ProfilePoint& p1 = profile[i + 1 < n ? i + 1 : n - 1];
    float dr = p1.Radius - p0.Radius, dh = p1.Height - p0.Height;
    float len = std::sqrt(dr * dr + dh * dh);
    if (len < 1e-9f) len = 1;
    normals2d[i] = {dh / len, -dr / len};  // outward radial part, up part
  }
  const int row = segments + 1;
  for (std::size_t i = 0; i < n; ++i) {
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments;
      float a = u * 2 * Pi;
      float c = std::cos(a), sn = std::sin(a);
      Vec3 pos{profile[i].Radius * c, profile[i].Height, profile[i].Radius * sn};
      Vec3 nrm{normals2d[i].first * c, normals2d[i].second, normals2d[i].first * sn};
      mesh.Vertices.push_back({pos, nrm.Normalized(), u, profile[i].Height / top});
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = static_cast<std::uint32_t>(i * row + s), b = a + 1, c = a + row, d = c + 1;
      mesh.Indices.insert(mesh.Indices.end(), {a, c, b, b, c, d});
    }
  }
  // Flat caps where an end does not close on the axis.
  auto cap = [&](const ProfilePoint& p, float ny) {
    if (p.Radius <= 1e-6f) return;
    auto centre = static_cast<std::uint32_t>(mesh.Vertices.size());
    mesh.Vertices.push_back({{0, p.Height, 0}, {0, ny, 0}, 0.5f, p.Height / top});
    for (int s = 0; s <= segments; ++s) {
      float a = static_cast<float>(s) / segments * 2 * Pi;
      mesh.Vertices.push_back({{p.Radius * std::cos(a), p.Height, p.Radius * std::sin(a)}, {0, ny, 0},
                               0.5f + 0.5f * std::cos(a), p.Height / top});
    }
    for (int s = 0; s < segments; ++s) {
      std::uint32_t b = centre + 1 + s, c = b + 1;
      if (ny > 0) {
        mesh.Indices.insert(mesh.Indices.end(), {centre, c, b});
      } else {
        mesh.Indices.insert(mesh.Indices.end(), {centre, b, c});
      }
    }
  };
  cap(profile.front(), -1);
  cap(profile.back(), 1);
  mesh.ComputeBounds();
  return mesh;
}

MeshData MakeCylinder(float radius, float height, int segments) {
  MeshData side = MakeLathe({{radius, 0}, {radius, height}}, segments);
  for (MeshVertex& v : side.Vertices) v.Position.y -= height * 0.5f;
  side.ComputeBounds();
  return side;
}

MeshData MakeExtrusion(const std::vector<ProfilePoint>& outline, float length) {
  MeshData mesh;
  if (outline.size() < 2) return mesh;
  // Each outline edge becomes one flat quad; u runs along the outline, v along the length.
  float along = 0;
  for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
    const ProfilePoint& p = outline[i];
    const ProfilePoint& q = outline[i + 1];
    float dx = q.Radius - p.Radius, dy = q.Height - p.Height;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-9f) continue;
    // Right-hand side of the edge direction, seen looking down +z.
    Vec3 normal{dy / len, -dx / len, 0};
    Vec3 c[4] = {{p.Radius, p.Height, 0}, {q.Radius, q.Height, 0}, {q.Radius, q.Height, length},
                 {p.Radius, p.Height, length}};
    float u[4] = {along, along + len, along + len, along};
    float v[4] = {0, 0, length, length};
    AddQuad(mesh, c, normal, u, v);
    along += len;
  }
  mesh.ComputeBounds();
  return mesh;
}

}  // namespace engine
