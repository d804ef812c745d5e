// A visible object of the scene: a named mesh drawn with a named material at the object's pose.
// Shown while the object is active. Needs no GL, so game objects can carry one headless.
#pragma once
#include <string>

#include "engine/game_object.h"

namespace engine {

class MeshRenderer : public GameObject {
public:
  MeshRenderer(std::string name, std::string mesh, std::string material)
      : GameObject(std::move(name)), Mesh(std::move(mesh)), Material(std::move(material)) {}

  std::string Mesh;      // a MeshLibrary name
  std::string Material;  // a MaterialLibrary name
  Vec3 Tint{1, 1, 1};    // linear colour multiplied into the material's
  bool CastShadows = true;
  bool ReceiveShadows = true;
  // How often the material's picture repeats across the mesh's texture coordinates.
  float TextureTilingU = 1;
  float TextureTilingV = 1;
};

}  // namespace engine
