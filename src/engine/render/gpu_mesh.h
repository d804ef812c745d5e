// A mesh uploaded to the GPU: one vertex buffer (position, normal, uv) and one index buffer.
// It is drawn instanced: each copy reads its own pose and tint from an instance buffer of
// MeshInstance records.
#pragma once
#include <cstddef>

#include "engine/render/mesh_data.h"

namespace engine {

// One drawn copy of a mesh, as the vertex shaders read it (column-major, as OpenGL reads
// matrices): the model matrix at attribute locations 3 to 6, the normal matrix at 7 to 9 and
// the tint at 10.
struct MeshInstance {
  float Model[16];
  float Normal[9];
  float Tint[3];
};
inline constexpr unsigned InstanceModelLocation = 3;
inline constexpr unsigned InstanceNormalLocation = 7;
inline constexpr unsigned InstanceTintLocation = 10;

class GpuMesh {
public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;

  // Needs a current context; replaces what was uploaded before.
  void Upload(const MeshData& mesh);
  // Draws count copies, their MeshInstance records starting firstByte into the GL buffer
  // instances.
  void DrawInstanced(unsigned instances, std::size_t firstByte, int count) const;
  bool Empty() const { return indexCount == 0; }
  int TriangleCount() const { return indexCount / 3; }
  void Release();

private:
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
};

}  // namespace engine
