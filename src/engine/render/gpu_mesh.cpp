#include "engine/render/gpu_mesh.h"

#include <cstddef>
#include <utility>

#include "engine/render/gl.h"

namespace engine {

GpuMesh::~GpuMesh() { Release(); }

GpuMesh::GpuMesh(GpuMesh&& o) noexcept
    : vao(std::exchange(o.vao, 0)), vbo(std::exchange(o.vbo, 0)), ibo(std::exchange(o.ibo, 0)),
      indexCount(std::exchange(o.indexCount, 0)) {}

GpuMesh& GpuMesh::operator=(GpuMesh&& o) noexcept {
  if (this != &o) {
    Release();
    vao = std::exchange(o.vao, 0);
    vbo = std::exchange(o.vbo, 0);
    ibo = std::exchange(o.ibo, 0);
    indexCount = std::exchange(o.indexCount, 0);
  }
  return *this;
}

void GpuMesh::Release() {
  if (vao != 0) glDeleteVertexArrays(1, &vao);
  if (vbo != 0) glDeleteBuffers(1, &vbo);
  if (ibo != 0) glDeleteBuffers(1, &ibo);
  vao = vbo = ibo = 0;
  indexCount = 0;
}

void GpuMesh::Upload(const MeshData& mesh) {
  Release();
  if (mesh.Indices.empty()) return;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(MeshVertex)),
               mesh.Vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint32_t)),
               mesh.Indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, Normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, U)));
  glBindVertexArray(0);
  indexCount = static_cast<int>(mesh.Indices.size());
}

void GpuMesh::DrawInstanced(unsigned instances, std::size_t firstByte, int count) const {
  if (indexCount == 0 || count <= 0) return;
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  auto perInstance = [stride](unsigned location, int size, std::size_t byte) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(byte));
    glVertexAttribDivisor(location, 1);
  };
  for (unsigned c = 0; c < 4; ++c) {
    perInstance(InstanceModelLocation + c, 4, firstByte + offsetof(MeshInstance, Model) + c * 4 * sizeof(float));
  }
  for (unsigned c = 0; c < 3; ++c) {
    perInstance(InstanceNormalLocation + c, 3, firstByte + offsetof(MeshInstance, Normal) + c * 3 * sizeof(float));
  }
  perInstance(InstanceTintLocation, 3, firstByte + offsetof(MeshInstance, Tint));
  glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace engine
