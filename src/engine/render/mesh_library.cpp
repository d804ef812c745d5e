#include "engine/render/mesh_library.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/render/library_revision.h"

namespace engine {

MeshLibrary::MeshLibrary() {
  Register("Box", [] { return MakeBox(); });
  Register("Sphere", [] { return MakeSphere(0.5f, 64, 40); });
  Register("Cylinder", [] { return MakeCylinder(0.5f, 1.0f, 40); });
  Register("Quad", [] {
    MeshData quad = MakeBox({1, 1, 0});
    // Keep only the face towards -z (the viewer of a wall standing across the view).
    MeshData face;
    for (std::size_t i = 0; i + 2 < quad.Indices.size(); i += 3) {
      const MeshVertex& a = quad.Vertices[quad.Indices[i]];
      if (a.Normal.z < -0.5f) {
        for (int k = 0; k < 3; ++k) {
          face.Indices.push_back(static_cast<std::uint32_t>(face.Vertices.size()));
          face.Vertices.push_back(quad.Vertices[quad.Indices[i + k]]);
        }
      }
    }
    face.ComputeBounds();
    return face;
  });
}

void MeshLibrary::Register(const std::string& name, Factory factory) {
  Entry& e = entries[name];
  e.Make = std::move(factory);
  e.Built.reset();
  e.Revision = NextLibraryRevision();
}

bool MeshLibrary::Has(const std::string& name) const { return entries.count(name) != 0; }

const MeshData* MeshLibrary::Get(const std::string& name) {
  auto it = entries.find(name);
  if (it == entries.end()) return nullptr;
  Entry& e = it->second;
  if (!e.Built) {
    e.Built = std::make_unique<MeshData>(e.Make ? e.Make() : MeshData{});
    if (e.Built->Indices.empty()) LogError("The mesh \"" + name + "\" came out empty.");
  }
  return e.Built.get();
}

unsigned MeshLibrary::Revision(const std::string& name) const {
  auto it = entries.find(name);
  return it == entries.end() ? 0 : it->second.Revision;
}

std::vector<std::string> MeshLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries) names.push_back(name);
  return names;
}

void MeshLibrary::SetLowDetail(const std::string& name, const std::string& lowDetailMesh, float belowRows) {
  lowDetails[name] = {lowDetailMesh, belowRows};
}

const MeshLibrary::LowDetail* MeshLibrary::LowDetailOf(const std::string& name) const {
  auto it = lowDetails.find(name);
  return it == lowDetails.end() ? nullptr : &it->second;
}

std::string MeshLibrary::PlankMesh(const Vec3& size) {
  char name[96];
  std::snprintf(name, sizeof name, "Plank %.3fx%.3fx%.3f", size.x, size.y, size.z);
  if (!Has(name)) Register(name, [size] { return MakePlank(size); });
  return name;
}

}  // namespace engine
