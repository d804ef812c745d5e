// Materials by name: a picture made by code (or none), a colour and how the surface takes light.
// Built in: "Wood", "Plastic", "Metal" and "Matte"; game code registers its own and names them.
// The renderer makes and uploads each picture the first time a material is drawn, so nothing
// here needs GL.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace engine {

struct MaterialDescription {
  std::function<Image()> MakeImage;  // empty: a plain colour
  bool ImageIsColour = true;         // sRGB colour picture (false: stored as linear data)
  Vec3 Colour{1, 1, 1};              // linear, multiplies the picture
  float Specular = 0.04f;            // reflectance straight on (0.04 for lacquer and plastic)
  float Glossiness = 0.5f;           // 0 matte .. 1 mirror-sharp highlights
  float Metalness = 0.0f;            // metals tint their highlights with their colour
  float Reflectivity = 0.0f;         // how much a flat surface mirrors what stands on it
  float Emission = 0.0f;             // share of the colour that glows without light
};

// A plain colour, and a picture made by code, taking light as described.
MaterialDescription PlainMaterial(const Vec3& colour, float specular, float glossiness);
MaterialDescription PicturedMaterial(std::function<Image()> make, float specular, float glossiness);

class MaterialLibrary {
public:
  MaterialLibrary();

  // Adds or replaces a material; a replaced picture is made again on next use.
  void Register(const std::string& name, MaterialDescription description);
  bool Has(const std::string& name) const;
  const MaterialDescription* Find(const std::string& name) const;
  unsigned Revision(const std::string& name) const;
  std::vector<std::string> Names() const;

private:
  void RegisterBuiltIns();
  struct Entry {
    MaterialDescription Description;
    unsigned Revision = 0;
  };
  std::map<std::string, Entry> entries;
};

}  // namespace engine
