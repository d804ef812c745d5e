#include "engine/render/material_library.h"

#include "engine/render/texture_noise.h"

namespace engine {

namespace {

MaterialDescription Plain(const Vec3& colour, float specular, float glossiness) {
  MaterialDescription d;
  d.Colour = colour;
  d.Specular = specular;
  d.Glossiness = glossiness;
  return d;
}

MaterialDescription Pictured(std::function<Image()> make, float specular, float glossiness) {
  MaterialDescription d;
  d.MakeImage = std::move(make);
  d.Specular = specular;
  d.Glossiness = glossiness;
  return d;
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

}  // namespace

MaterialLibrary& MaterialLibrary::Shared() {
  static MaterialLibrary library;
  return library;
}

MaterialLibrary::MaterialLibrary() { RegisterBuiltIns(); }

void MaterialLibrary::RegisterBuiltIns() {
  const LaneLayout lane = laneLayout;
  // Lacquered lane: sharp highlights and a mirror of the pins.
  MaterialDescription laneWood = Pictured([lane] { return MakeLaneWoodImage(lane); }, 0.05f, 0.88f);
  laneWood.Reflectivity = 0.32f;
  Register("LaneWood", laneWood);
  MaterialDescription approach = Pictured([lane] { return MakeApproachWoodImage(lane); }, 0.04f, 0.7f);
  approach.Reflectivity = 0.12f;
  Register("ApproachWood", approach);
  Register("Wood", Pictured([] { return MakePlainWoodImage(SrgbColour(214, 172, 120), 3); }, 0.04f, 0.45f));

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
    MaterialDescription d = Pictured([look] { return MakeBallImage(look); }, 0.06f, b.Glossiness);
    if (look.Style == BallStyle::Pearl) d.Specular = 0.09f;
    Register(b.Name, d);
  }

  Register("PinClassic", Pictured([] { return MakePinImage(PinStyle::Classic); }, 0.05f, 0.8f));
  MaterialDescription gold = Pictured([] { return MakePinImage(PinStyle::Gold); }, 0.6f, 0.75f);
  gold.Metalness = 0.55f;
  Register("PinGold", gold);
  MaterialDescription neon = Pictured([] { return MakePinImage(PinStyle::Neon); }, 0.05f, 0.8f);
  neon.Emission = 0.35f;
  Register("PinNeon", neon);
  Register("PinStriped", Pictured([] { return MakePinImage(PinStyle::Striped); }, 0.05f, 0.8f));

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
    MaterialDescription d = Pictured([style] { return MakeCurtainWallImage(style); }, 0.02f, 0.2f);
    d.Emission = 0.55f;  // lit from behind
    Register(c.Name, d);
  }

  // The alley round the lane.
  // Satin, so the ceiling lights smear along the channel instead of glittering.
  MaterialDescription gutter = Plain(SrgbColour(60, 62, 68), 0.06f, 0.4f);
  gutter.Metalness = 0.3f;
  Register("Gutter", gutter);
  Register("Kickback", Plain(SrgbColour(36, 36, 42), 0.04f, 0.45f));
  Register("Pit", Plain(SrgbColour(6, 6, 7), 0.01f, 0.1f));
  Register("Masking", Plain(SrgbColour(30, 30, 36), 0.03f, 0.3f));
  Register("Carpet", Pictured(MakeCarpetImage, 0.01f, 0.05f));
  Register("Plastic", Plain({1, 1, 1}, 0.05f, 0.6f));
  MaterialDescription metal = Plain(SrgbColour(200, 200, 205), 0.7f, 0.7f);
  metal.Metalness = 1.0f;
  Register("Metal", metal);
  Register("Matte", Plain({1, 1, 1}, 0.02f, 0.1f));
}

void MaterialLibrary::Register(const std::string& name, MaterialDescription description) {
  Entry& e = entries[name];
  e.Description = std::move(description);
  ++e.Revision;
}

void MaterialLibrary::RegisterOilPattern(const std::string& patternName, std::vector<OilPatternLayer> layers) {
  const LaneLayout lane = laneLayout;
  MaterialDescription d = Pictured([lane, layers] { return MakeOilPatternLaneImage(lane, layers); }, 0.05f, 0.88f);
  d.Reflectivity = 0.32f;
  Register("OilPattern" + patternName, d);
  oilPatterns[patternName] = std::move(layers);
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

void MaterialLibrary::SetLaneLayout(const LaneLayout& layout) {
  laneLayout = layout;
  const LaneLayout lane = layout;
  MaterialDescription laneWood = entries["LaneWood"].Description;
  laneWood.MakeImage = [lane] { return MakeLaneWoodImage(lane); };
  Register("LaneWood", laneWood);
  MaterialDescription approach = entries["ApproachWood"].Description;
  approach.MakeImage = [lane] { return MakeApproachWoodImage(lane); };
  Register("ApproachWood", approach);
  auto patterns = oilPatterns;
  for (auto& [name, layers] : patterns) RegisterOilPattern(name, layers);
}

}  // namespace engine
