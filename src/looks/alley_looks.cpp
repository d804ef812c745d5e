#include "looks/alley_looks.h"

#include "engine/engine.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "engine/render/texture_noise.h"
#include "rules/oil_map.h"
#include "looks/ball_textures.h"
#include "looks/curtain_wall_textures.h"
#include "looks/pin_profile.h"
#include "looks/pin_textures.h"

namespace looks {

using namespace engine;

namespace {

// Lacquered lane: sharp highlights and a mirror of the pins.
MaterialDescription LaneMaterial(std::function<Image()> make) {
  MaterialDescription lane = PicturedMaterial(std::move(make), 0.05f, 0.88f);
  lane.Reflectivity = 0.32f;
  return lane;
}

struct NamedBall {
  const char* Name;
  BallLook Look;
  float Glossiness;
};

struct NamedCurtain {
  const char* Name;
  CurtainWallStyle Style;
};

// A speckled carpet for the floor round the approach.
Image MakeCarpetImage() {
  Image image(128, 128);
  for (int y = 0; y < image.Height; ++y) {
    for (int x = 0; x < image.Width; ++x) {
      float u = (x + 0.5f) / image.Width, v = (y + 0.5f) / image.Height;
      float n = texture_noise::TileableNoise(u * 32, v * 32, 0.5f, 32, 32);
      float fleck = texture_noise::Hash01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 4);
      Vec3 c = MixColour(SrgbColour(22, 26, 58), SrgbColour(34, 38, 80), 0.5f + 0.5f * n);
      if (fleck > 0.93f) c = SrgbColour(200, 60, 120);
      else if (fleck > 0.86f) c = SrgbColour(60, 170, 200);
      image.SetLinear(x, y, c);
    }
  }
  return image;
}

void RegisterAlleyMaterials(MaterialLibrary& library, const LaneLayout& lane) {
  library.Register("LaneWood", LaneMaterial([lane] { return MakeLaneWoodImage(lane); }));
  MaterialDescription approach = PicturedMaterial([lane] { return MakeApproachWoodImage(lane); }, 0.04f, 0.7f);
  approach.Reflectivity = 0.12f;
  library.Register("ApproachWood", approach);

  const NamedBall balls[] = {
      {"BallOceanSwirl", {BallStyle::Swirl, SrgbColour(10, 60, 160), SrgbColour(20, 170, 200), SrgbColour(235, 245, 255), 1}, 0.9f},
      {"BallCrimsonSwirl", {BallStyle::Swirl, SrgbColour(150, 8, 20), SrgbColour(40, 4, 10), SrgbColour(250, 180, 60), 2}, 0.9f},
      {"BallEmeraldPearl", {BallStyle::Pearl, SrgbColour(6, 110, 50), SrgbColour(40, 190, 110), SrgbColour(220, 255, 220), 3}, 0.95f},
      {"BallMidnightPearl", {BallStyle::Pearl, SrgbColour(8, 10, 40), SrgbColour(50, 30, 110), SrgbColour(170, 190, 255), 4}, 0.95f},
      {"BallSunsetSwirl", {BallStyle::Swirl, SrgbColour(240, 110, 20), SrgbColour(200, 30, 90), SrgbColour(255, 220, 80), 5}, 0.9f},
      {"BallIvory", {BallStyle::Solid, SrgbColour(236, 226, 200), SrgbColour(210, 196, 164), SrgbColour(180, 160, 130), 6}, 0.8f},
      {"BallGalaxy", {BallStyle::Galaxy, SrgbColour(6, 4, 24), SrgbColour(70, 20, 110), SrgbColour(30, 150, 210), 7}, 0.92f},
      {"BallCarbon", {BallStyle::Carbon, SrgbColour(14, 14, 16), SrgbColour(70, 72, 78), SrgbColour(150, 150, 160), 8}, 0.85f},
  };
  for (const NamedBall& b : balls) {
    BallLook look = b.Look;
    MaterialDescription d = PicturedMaterial([look] { return MakeBallImage(look); }, 0.06f, b.Glossiness);
    if (look.Style == BallStyle::Pearl) d.Specular = 0.09f;
    library.Register(b.Name, d);
  }

  library.Register("PinClassic", PicturedMaterial([] { return MakePinImage(PinStyle::Classic); }, 0.05f, 0.8f));
  MaterialDescription gold = PicturedMaterial([] { return MakePinImage(PinStyle::Gold); }, 0.6f, 0.75f);
  gold.Metalness = 0.55f;
  library.Register("PinGold", gold);
  MaterialDescription neon = PicturedMaterial([] { return MakePinImage(PinStyle::Neon); }, 0.05f, 0.8f);
  neon.Emission = 0.35f;
  library.Register("PinNeon", neon);
  library.Register("PinStriped", PicturedMaterial([] { return MakePinImage(PinStyle::Striped); }, 0.05f, 0.8f));

  const NamedCurtain curtains[] = {
      {"CurtainWallClassic", CurtainWallStyle::Classic}, {"CurtainWallCosmic", CurtainWallStyle::Cosmic},
      {"CurtainWallRetro", CurtainWallStyle::Retro},     {"CurtainWallCity", CurtainWallStyle::City},
      {"CurtainWallForest", CurtainWallStyle::Forest},   {"CurtainWallOcean", CurtainWallStyle::Ocean},
      {"CurtainWallSunset", CurtainWallStyle::Sunset},   {"CurtainWallNeon", CurtainWallStyle::Neon},
      {"CurtainWallMarble", CurtainWallStyle::Marble},   {"CurtainWallStars", CurtainWallStyle::Stars},
      {"CurtainWallArena", CurtainWallStyle::Arena},
  };
  for (const NamedCurtain& c : curtains) {
    CurtainWallStyle style = c.Style;
    MaterialDescription d = PicturedMaterial([style] { return MakeCurtainWallImage(style); }, 0.02f, 0.2f);
    d.Emission = 0.55f;  // lit from behind
    library.Register(c.Name, d);
  }

  // The alley round the lane.
  // Satin, so the ceiling lights smear along the channel instead of glittering.
  MaterialDescription gutter = PlainMaterial(SrgbColour(60, 62, 68), 0.06f, 0.4f);
  gutter.Metalness = 0.3f;
  library.Register("Gutter", gutter);
  library.Register("Kickback", PlainMaterial(SrgbColour(36, 36, 42), 0.04f, 0.45f));
  library.Register("Pit", PlainMaterial(SrgbColour(6, 6, 7), 0.01f, 0.1f));
  library.Register("Masking", PlainMaterial(SrgbColour(30, 30, 36), 0.03f, 0.3f));
  library.Register("Carpet", PicturedMaterial(MakeCarpetImage, 0.01f, 0.05f));
}

}  // namespace

void RegisterAlleyLooks(MaterialLibrary& materials, MeshLibrary& meshes, const LaneLayout& layout) {
  RegisterAlleyMaterials(materials, layout);
  meshes.Register("Pin", [] { return MakeLathe(RegulationPinProfile(48), 24); });
  // Below 90 rows of bounds (some 80 rows of pin, 5 mm a row) the plain pin's outline, within
  // 0.8 mm of the fine one and 2 mm in from it between its 12 sides, differs by under half a row.
  meshes.Register("PinPlain", [] { return MakeLathe(PlainPinProfile(), 12); });
  meshes.SetLowDetail("Pin", "PinPlain", 90);
  meshes.Register("Ball", [] { return MakeSphere(8.5f * 0.0254f * 0.5f, 48, 32); });
}

void RegisterOilPatternLook(MaterialLibrary& materials, const std::string& patternName,
                            std::vector<OilPatternLayer> layers, const LaneLayout& layout) {
  materials.Register("OilPattern" + patternName,
                     LaneMaterial([layout, layers = std::move(layers)] { return MakeOilPatternLaneImage(layout, layers); }));
}

void RegisterOilMapLooks(MaterialLibrary& materials, const OilMapTable& table) {
  for (const OilMap* map : table.OilMaps) {
    std::vector<OilPatternLayer> layers;
    for (const OilLayer& layer : map->OilLayers) layers.push_back({layer.LatitudeThreshold, layer.OilAmountValues});
    RegisterOilPatternLook(materials, map->Name, std::move(layers));
  }
}

void EnsureAlleyLooks() {
  MaterialLibrary& materials = Engine::Instance().Materials();
  MeshLibrary& meshes = Engine::Instance().Meshes();
  if (!materials.Has("LaneWood") || !meshes.Has("Pin")) RegisterAlleyLooks(materials, meshes);
}

}  // namespace looks
