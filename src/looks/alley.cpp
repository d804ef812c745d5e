#include "looks/alley.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "looks/alley_looks.h"

namespace looks {

using namespace engine;

namespace {

// The gutter's cross-section: a shallow round channel, drawn from its right edge to its left so
// its inside faces up.
MeshData GutterMesh(float width, float depth, float length) {
  // The arc's centre sits radius - depth above its bottom, so both rims come out at y = 0.
  float radius = (width * width / 4 + depth * depth) / (2 * depth);
  float half = std::asin(Clamp(width / 2 / radius, -1.0f, 1.0f));
  std::vector<ProfilePoint> outline;
  const int segments = 12;
  for (int i = 0; i <= segments; ++i) {
    float a = half - 2 * half * i / segments;
    outline.push_back({radius * std::sin(a), radius - depth - radius * std::cos(a)});
  }
  return MakeExtrusion(outline, length);
}

MeshRenderer& AddBox(GameObject& parent, const std::string& name, const std::string& material, const Vec3& centre,
                     const Vec3& size, bool casts = false) {
  auto& r = parent.AddChild<MeshRenderer>(name, "Box", material);
  r.LocalPosition = centre;
  r.LocalScale = size;
  r.CastShadows = casts;
  return r;
}

}  // namespace

Alley BuildAlley(GameObject& root, const AlleyGeometry& g) {
  EnsureAlleyLooks();
  Alley alley;
  GameObject& lane = root.AddChild<GameObject>("Alley");
  const float alleyHalf = g.LaneHalfWidth + g.GutterWidth;
  const float pitEnd = g.PitStartZ + g.PitLength;
  const float pairWidth = 2 * (alleyHalf + g.CappingWidth);

  std::string gutterMesh = "Gutter " + std::to_string(g.PitStartZ);
  if (!Engine::Instance().Meshes().Has(gutterMesh)) {
    float w = g.GutterWidth, d = g.GutterDepth, len = g.PitStartZ;
    Engine::Instance().Meshes().Register(gutterMesh, [w, d, len] { return GutterMesh(w, d, len); });
  }

  const int neighbours = g.NeighbourLanes ? 1 : 0;
  for (int side = -neighbours; side <= neighbours; ++side) {
    float x0 = side * pairWidth;
    std::string tag = side == 0 ? "" : (side < 0 ? "Left" : "Right");
    auto& surface = AddBox(lane, tag + "Lane", side == 0 ? g.LaneMaterial : "LaneWood",
                           {x0, -0.05f, g.PitStartZ / 2}, {2 * g.LaneHalfWidth, 0.1f, g.PitStartZ});
    if (side == 0) alley.Lane = &surface;
    for (float s : {-1.0f, 1.0f}) {
      auto& gutter = lane.AddChild<MeshRenderer>(tag + (s < 0 ? "LeftGutter" : "RightGutter"), gutterMesh, "Gutter");
      gutter.LocalPosition = {x0 + s * (g.LaneHalfWidth + g.GutterWidth / 2), 0, 0};
      gutter.CastShadows = false;
      // Capping between this pair's gutter and the next lane's.
      AddBox(lane, tag + "Capping", "Kickback",
             {x0 + s * (alleyHalf + g.CappingWidth / 2), g.CappingHeight / 2 - 0.06f, g.PinDeckStartZ / 2},
             {g.CappingWidth, g.CappingHeight, g.PinDeckStartZ});
      // Kickbacks beside the pin deck and the pit.
      AddBox(lane, tag + "Kickback", "Kickback",
             {x0 + s * (alleyHalf + g.CappingWidth / 2), g.KickbackHeight / 2 - 0.3f, (g.PinDeckStartZ + pitEnd) / 2},
             {g.CappingWidth, g.KickbackHeight + 0.6f, pitEnd - g.PinDeckStartZ});
    }
    // The pit, its back cushion, the masking unit with the curtain wall and the dark above.
    AddBox(lane, tag + "Pit", "Pit", {x0, g.PitFloorY - 0.05f, (g.PitStartZ + pitEnd) / 2},
           {2 * alleyHalf, 0.1f, pitEnd - g.PitStartZ});
    AddBox(lane, tag + "RearCushion", "Pit", {x0, 0.3f, pitEnd + 0.05f}, {2 * alleyHalf, 1.4f, 0.1f});
    auto& wall = lane.AddChild<MeshRenderer>(tag + "CurtainWall", "Quad",
                                             side == 0 ? g.CurtainWallMaterial : "CurtainWallClassic");
    wall.LocalPosition = {x0, (g.MaskingUnitBottom + g.MaskingUnitTop) / 2, g.MaskingUnitZ};
    wall.LocalScale = {pairWidth, g.MaskingUnitTop - g.MaskingUnitBottom, 1};
    wall.CastShadows = false;
    if (side == 0) alley.CurtainWall = &wall;
    AddBox(lane, tag + "Masking", "Masking", {x0, g.MaskingUnitTop + 0.8f, g.MaskingUnitZ + 0.05f},
           {pairWidth, 1.6f, 0.1f});
    // The pinsetter's dark cave behind the masking unit.
    AddBox(lane, tag + "Pinsetter", "Pit", {x0, g.MaskingUnitBottom + 0.05f, (g.MaskingUnitZ + pitEnd) / 2 + 0.05f},
           {pairWidth, 0.1f, pitEnd - g.MaskingUnitZ});
    auto& approach = AddBox(lane, tag + "Approach", "ApproachWood", {x0, -0.05f, -g.ApproachLength / 2},
                            {pairWidth, 0.1f, g.ApproachLength});
    // Turned round so the picture's foul-line end meets the lane.
    approach.LocalRotation = Quat::AxisAngle({0, 1, 0}, Pi);
  }
  // Carpet round the approaches.
  auto& carpet = AddBox(lane, "Carpet", "Carpet", {0, -0.11f, -g.ApproachLength - 3.0f}, {12.0f, 0.1f, 6.0f});
  carpet.TextureTilingU = 12;
  carpet.TextureTilingV = 6;

  for (std::size_t i = 0; i < g.PinSpots.size(); ++i) {
    auto& pin = lane.AddChild<MeshRenderer>("Pin" + std::to_string(i + 1), "Pin", g.PinMaterial);
    pin.LocalPosition = g.PinSpots[i];
    alley.Pins.push_back(&pin);
  }
  auto& ball = lane.AddChild<MeshRenderer>("Ball", "Ball", g.BallMaterial);
  ball.LocalPosition = g.BallPosition;
  // Show the grip a little, as a ball rolling up the lane would.
  ball.LocalRotation = Quat::Euler(-20, 60, 0);
  alley.Ball = &ball;

  auto& light = lane.AddChild<Light>("KeyLight");
  alley.KeyLight = &light;
  auto& camera = lane.AddChild<Camera>("Camera");
  camera.LocalPosition = g.CameraPosition;
  camera.FieldOfView = g.FieldOfView;
  camera.LookAt(g.CameraTarget);
  camera.IsMain = true;
  alley.MainCamera = &camera;
  return alley;
}

}  // namespace looks
