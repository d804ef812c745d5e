#include "engine/render/material_library.h"

#include "engine/render/library_revision.h"
#include "engine/render/wood_texture.h"

namespace engine {

MaterialDescription PlainMaterial(const Vec3& colour, float specular, float glossiness) {
  MaterialDescription d;
  d.Colour = colour;
  d.Specular = specular;
  d.Glossiness = glossiness;
  return d;
}

MaterialDescription PicturedMaterial(std::function<Image()> make, float specular, float glossiness) {
  MaterialDescription d;
  d.MakeImage = std::move(make);
  d.Specular = specular;
  d.Glossiness = glossiness;
  return d;
}

MaterialLibrary::MaterialLibrary() { RegisterBuiltIns(); }

void MaterialLibrary::RegisterBuiltIns() {
  Register("Wood", PicturedMaterial([] { return MakePlainWoodImage(SrgbColour(214, 172, 120), 3); }, 0.04f, 0.45f));
  Register("Plastic", PlainMaterial({1, 1, 1}, 0.05f, 0.6f));
  MaterialDescription metal = PlainMaterial(SrgbColour(200, 200, 205), 0.7f, 0.7f);
  metal.Metalness = 1.0f;
  Register("Metal", metal);
  Register("Matte", PlainMaterial({1, 1, 1}, 0.02f, 0.1f));
}

void MaterialLibrary::Register(const std::string& name, MaterialDescription description) {
  Entry& e = entries[name];
  e.Description = std::move(description);
  e.Revision = NextLibraryRevision();
}

bool MaterialLibrary::Has(const std::string& name) const { return entries.count(name) != 0; }

const MaterialDescription* MaterialLibrary::Find(const std::string& name) const {
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : &it->second.Description;
}

unsigned MaterialLibrary::Revision(const std::string& name) const {
  auto it = entries.find(name);
  return it == entries.end() ? 0 : it->second.Revision;
}

std::vector<std::string> MaterialLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries) names.push_back(name);
  return names;
}

}  // namespace engine
