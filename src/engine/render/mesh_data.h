// Meshes made by code, as plain vertex and index lists (no GL: they can be built and checked
// headless). The renderer uploads them on first use.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

struct MeshVertex {
  Vec3 Position;
  Vec3 Normal;
  float U = 0, V = 0;
};

struct MeshData {
  std::vector<MeshVertex> Vertices;
  std::vector<std::uint32_t> Indices;  // triangles; each wound so that (b-a)x(c-a) faces outwards
  Vec3 BoundsMin, BoundsMax;

  void ComputeBounds();
  // Appends other's triangles (used to merge parts into one mesh).
  void Append(const MeshData& other);
};

// A point of a lathe profile: distance from the axis and height along it.
struct ProfilePoint {
  float Radius = 0;
  float Height = 0;
};

// Centred box of the given size; each face maps the whole texture.
MeshData MakeBox(const Vec3& size = {1, 1, 1});
// A box whose texture runs along x at one texture unit per metre, so wood grain keeps its
// scale on planks of any length.
MeshData MakePlank(const Vec3& size);
// UV sphere about the origin; u goes round the equator, v from the south pole to the north.
MeshData MakeSphere(float radius = 0.5f, int segments = 48, int rings = 32);
// Upright cylinder centred on the origin, closed at both ends.
MeshData MakeCylinder(float radius = 0.5f, float height = 1.0f, int segments = 32);
// Turns a profile (bottom to top) about the y axis. v is height / (top height), so textures can
// place bands at exact heights; an end of non-zero radius is closed with a flat cap.
MeshData MakeLathe(const std::vector<ProfilePoint>& profile, int segments = 48);
// Sweeps a closed-or-open 2-D outline (x across, y up, in order) along z from 0 to length.
// The outline's right-hand side (seen looking down +z) is the outside.
MeshData MakeExtrusion(const std::vector<ProfilePoint>& outline, float length);

}  // namespace engine
