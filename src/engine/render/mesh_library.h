// Meshes by name. Built-in: "Box" (unit cube), "Sphere" (unit diameter), "Cylinder" (unit
// diameter and height), "Quad" (unit square facing -z); game code registers its own. Each is
// built on first use and kept; game code only names them, so it needs no GL.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh_data.h"

namespace engine {

class MeshLibrary {
public:
  MeshLibrary();

  using Factory = std::function<MeshData()>;
  // Adds or replaces a mesh; a replaced mesh is rebuilt (and uploaded again) on next use.
  void Register(const std::string& name, Factory factory);
  bool Has(const std::string& name) const;
  // The mesh, built on first request; null for a name nobody registered.
  const MeshData* Get(const std::string& name);
  // Counts replacements of a name, so GPU copies know when they are stale.
  unsigned Revision(const std::string& name) const;
  std::vector<std::string> Names() const;

  // A box with wood running along x at its real scale; registered under a name made from the
  // size, which is returned.
  std::string PlankMesh(const Vec3& size);

private:
  struct Entry {
    Factory Make;
    std::unique_ptr<MeshData> Built;
    unsigned Revision = 0;
  };
  std::map<std::string, Entry> entries;
};

}  // namespace engine
