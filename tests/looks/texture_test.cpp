#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <set>

#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "rules/oil_map.h"
#include "looks/alley_looks.h"
#include "looks/ball_textures.h"
#include "looks/curtain_wall_textures.h"
#include "looks/lane_textures.h"
#include "looks/pin_textures.h"

using namespace engine;
using namespace looks;

namespace {

float Brightness(const Vec3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Mean linear colour of a small block of pixels.
Vec3 Mean(const Image& image, int x0, int y0, int radius) {
  Vec3 sum;
  int n = 0;
  for (int y = y0 - radius; y <= y0 + radius; ++y) {
    for (int x = x0 - radius; x <= x0 + radius; ++x) {
      if (x < 0 || y < 0 || x >= image.Width || y >= image.Height) continue;
      sum += image.GetLinear(x, y);
      ++n;
    }
  }
  return n > 0 ? sum / static_cast<float>(n) : Vec3{};
}

}  // namespace

TEST(LaneTexture, BoardsSeamsArrowsAndDotsWhereBowlersLookForThem) {
  const LaneLayout lane;
  const int width = 512, height = 2048;
  Image image = MakeLaneWoodImage(lane, width, height);
  ASSERT_EQ(image.Width, width);
  auto column = [&](float board) { return static_cast<int>(lane.BoardU(board) * width); };
  auto row = [&](float feet) { return static_cast<int>(lane.FeetToV(feet) * height); };

  // 38 seams between 39 boards: across a plain stretch, local dips in brightness.
  int y = row(30);
  int seams = 0;
  for (int x = 2; x < width - 2; ++x) {
    float here = Brightness(image.GetLinear(x, y));
    float around = 0.5f * (Brightness(image.GetLinear(x - 2, y)) + Brightness(image.GetLinear(x + 2, y)));
    if (here < 0.85f * around && here <= Brightness(image.GetLinear(x - 1, y)) &&
        here <= Brightness(image.GetLinear(x + 1, y))) {
      ++seams;
    }
  }
  EXPECT_EQ(seams, lane.BoardCount - 1);

  // Each arrow is a dark inlay on its board near 15 ft, and the wood beside it is light.
  for (int board : lane.ArrowBoards) {
    float darkest = 1;
    for (float feet = 14.0f; feet <= 16.5f; feet += 0.02f) {
      darkest = std::min(darkest, Brightness(image.GetLinear(column(board), row(feet))));
    }
    float wood = Brightness(Mean(image, column(board + 2.5f), row(15), 1));
    EXPECT_LT(darkest, 0.3f * wood) << "arrow on board " << board;
  }
  // Guide dots at 7 ft.
  for (int board : lane.GuideDotBoards) {
    EXPECT_LT(Brightness(image.GetLinear(column(board), row(7))), 0.3f * Brightness(Mean(image, column(board), row(8), 1)))
        << "dot on board " << board;
  }
  // The foul line is dark right at the front; plain wood a foot on.
  EXPECT_LT(Brightness(image.GetLinear(width / 2, 0)), 0.05f);
  Vec3 wood = Mean(image, column(20), row(1), 2);
  EXPECT_GT(wood.x, wood.y);
  EXPECT_GT(wood.y, wood.z);
  EXPECT_GT(Brightness(wood), 0.3f);
}

struct OilCase {
  float Feet;
  float U;
  float Expected;
};

TEST(OilPattern, AmountByDistanceAndBoard) {
  std::vector<OilPatternLayer> layers{{10, {20, 80, 20}}, {30, {5, 50, 5}}, {40, {}}};
  const OilCase cases[] = {
      {0, 0.5f, 80},  {9.9f, 0.1f, 20}, {10, 0.5f, 50}, {29, 0.99f, 5},
      {35, 0.5f, 0},  // an empty layer is dry
      {45, 0.5f, 0},  // past the last layer
      {5, -0.2f, 20}, {5, 1.5f, 20},  // off the edges: the edge's value
  };
  for (const OilCase& c : cases) EXPECT_FLOAT_EQ(OilAmountAt(layers, c.Feet, c.U), c.Expected) << c.Feet << " " << c.U;
  // Out-of-range percentages from a table are held to 0..100.
  EXPECT_FLOAT_EQ(OilAmountAt({{10, {250}}}, 1, 0.5f), 100.0f);
  EXPECT_FLOAT_EQ(OilAmountAt({{10, {-3}}}, 1, 0.5f), 0.0f);
}

TEST(OilPattern, HeavyOilShowsBlueAndDryWoodStaysWood) {
  const LaneLayout lane;
  std::vector<OilPatternLayer> layers{{20, {0, 100, 0}}};
  Image plain = MakeLaneWoodImage(lane, 96, 512);
  Image oiled = MakeOilPatternLaneImage(lane, layers, 96, 512);
  int front = static_cast<int>(lane.FeetToV(10) * 512), back = static_cast<int>(lane.FeetToV(40) * 512);
  Vec3 middle = Mean(oiled, 48, front, 2), edge = Mean(oiled, 5, front, 2);
  EXPECT_GT(middle.z, middle.x);  // blue over heavy oil
  EXPECT_LT(edge.z, edge.x);      // no oil: still wood
  Vec3 a = Mean(plain, 48, back, 2), b = Mean(oiled, 48, back, 2);
  EXPECT_NEAR(a.x, b.x, 1e-3f);  // past the pattern nothing changes
}

TEST(BallTexture, FingerHolesAreDarkAndTheCoverIsNot) {
  BallLook look{BallStyle::Swirl, SrgbColour(10, 60, 160), SrgbColour(20, 170, 200), SrgbColour(235, 245, 255), 1};
  const int w = 256, h = 128;
  Image image = MakeBallImage(look, w, h);
  auto pixelOf = [&](const Vec3& d) {
    float v = 1.0f - std::acos(d.y) / Pi;
    float u = std::atan2(d.z, d.x) / (2 * Pi);
    if (u < 0) u += 1;
    return std::pair<int, int>{static_cast<int>(u * w), static_cast<int>(v * h)};
  };
  ASSERT_EQ(BallFingerHoles().size(), 3u);
  for (const FingerHole& hole : BallFingerHoles()) {
    auto [x, y] = pixelOf(hole.Direction);
    EXPECT_LT(Brightness(image.GetLinear(x, y)), 0.01f);
  }
  // Opposite the grip there is only cover.
  auto [x, y] = pixelOf({1, 0, 0});
  EXPECT_GT(Brightness(Mean(image, x, y, 3)), 0.03f);
}

TEST(PinTexture, TwoRedStripesAtTheNeckOnWhite) {
  Image image = MakePinImage(PinStyle::Classic, 16, 600);
  auto rowAt = [&](float inches) { return static_cast<int>(inches / 15.0f * 600); };
  for (const PinStripe& s : PinNeckStripes()) {
    Vec3 c = image.GetLinear(8, rowAt(0.5f * (s.FromInches + s.ToInches)));
    EXPECT_GT(c.x, 4 * c.y) << s.FromInches;
    EXPECT_GT(s.FromInches, 8.5f);
    EXPECT_LT(s.ToInches, 11.0f);
  }
  for (float inches : {3.0f, 6.0f, 12.5f}) {
    Vec3 c = image.GetLinear(8, rowAt(inches));
    EXPECT_GT(c.y, 0.7f) << inches;
    EXPECT_NEAR(c.x, c.z, 0.1f) << inches;
  }
}

TEST(CurtainWalls, ElevenDifferentLooks) {
  std::set<std::vector<std::uint8_t>> seen;
  for (int i = 0; i <= static_cast<int>(CurtainWallStyle::Arena); ++i) {
    Image image = MakeCurtainWallImage(static_cast<CurtainWallStyle>(i), 128, 32);
    ASSERT_FALSE(image.Empty());
    // Not a flat fill.
    std::set<std::uint32_t> colours;
    for (std::size_t p = 0; p < image.Pixels.size(); p += 4) {
      colours.insert(image.Pixels[p] << 16 | image.Pixels[p + 1] << 8 | image.Pixels[p + 2]);
    }
    EXPECT_GT(colours.size(), 20u) << i;
    seen.insert(image.Pixels);
  }
  EXPECT_EQ(seen.size(), 11u);
}

// Every look the game's configuration names, and one lane per oil map, exist.
TEST(Materials, EveryLookTheGameNamesExists) {
  std::ifstream in(std::string(SIXTYFEET_SOURCE_DIR) + "/assets/config/game_manager.json");
  ASSERT_TRUE(in.good());
  nlohmann::json config = nlohmann::json::parse(in);
  MaterialLibrary library;
  MeshLibrary meshes;
  RegisterAlleyLooks(library, meshes);
  for (const char* list : {"BallMaterials", "PinMaterials", "TenPinAlleyCurtainWallMaterials",
                           "HundredPinAlleyCurtainWallMaterials"}) {
    ASSERT_TRUE(config.contains(list)) << list;
    for (const auto& name : config[list]) {
      const MaterialDescription* m = library.Find(name.get<std::string>());
      ASSERT_NE(m, nullptr) << name;
      EXPECT_TRUE(m->MakeImage) << name;
    }
  }
  EXPECT_GE(config["BallMaterials"].size(), 8u);
  EXPECT_EQ(config["TenPinAlleyCurtainWallMaterials"].size(), 11u);

  const OilMapTable& table = GetOilMapTable();
  RegisterOilMapLooks(library, table);
  for (const OilMap* map : table.OilMaps) EXPECT_TRUE(library.Has("OilPattern" + map->Name)) << map->Name;
  EXPECT_TRUE(library.Has("OilPatternHouse"));
  EXPECT_FALSE(library.Has("NoSuchLook"));
}

// The lane looks drawn for another layout replace the old ones, so the renderer uploads them anew.
TEST(Materials, ANewLaneLayoutRedrawsTheLanes) {
  MaterialLibrary library;
  MeshLibrary meshes;
  RegisterAlleyLooks(library, meshes);
  RegisterOilPatternLook(library, "Test", {{10, {50}}});
  unsigned lane = library.Revision("LaneWood"), oil = library.Revision("OilPatternTest");
  LaneLayout wide;
  wide.WidthInches = 60;
  RegisterAlleyLooks(library, meshes, wide);
  RegisterOilPatternLook(library, "Test", {{10, {50}}}, wide);
  EXPECT_GT(library.Revision("LaneWood"), lane);
  EXPECT_GT(library.Revision("OilPatternTest"), oil);
}
