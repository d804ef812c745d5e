// A mesh uploaded to the GPU: one vertex buffer (position, normal, uv) and one index buffer.
#pragma once
#include "engine/render/mesh_data.h"

namespace engine {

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
  void Draw() const;
  bool Empty() const { return indexCount == 0; }
  int TriangleCount() const { return indexCount / 3; }
  void Release();

private:
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
};

}  // namespace engine
