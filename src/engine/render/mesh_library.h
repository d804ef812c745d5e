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

  // A plainer stand-in for a mesh, with the same outline from afar: the renderer draws it in
  // the shadow and reflection passes, and in the view wherever the object covers fewer than
  // belowRows rows of pixels (its bounds' diagonal seen from the camera).
  struct LowDetail {
    std::string Mesh;
    float BelowRows = 0;
  };
  void SetLowDetail(const std::string& name, const std::string& lowDetailMesh, float belowRows);
  // Null when the mesh has no stand-in.
  const LowDetail* LowDetailOf(const std::string& name) const;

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
  std::map<std::string, LowDetail> lowDetails;
};

}  // namespace engine
