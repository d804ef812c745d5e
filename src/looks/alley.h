// What a player sees of a bowling alley, built from plain MeshRenderers: approach, lane, gutters,
// capping, kickbacks, pit, masking unit, pins and a ball, lit by a key light and seen from a
// camera. The bowling scenes show it over their physics objects; render tests and benchmarks
// draw it on its own. The sizes come in as parameters (the scenes take them from the lane).
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace engine {
class Camera;
class Light;
class MeshRenderer;
}  // namespace engine

namespace looks {

using engine::Vec3;

struct AlleyGeometry {
  // Regulation ten-pin figures in metres (x right, y up, z down the lane, the lane top at y = 0).
  float LaneHalfWidth = 0.52705f;
  float PitStartZ = 19.1543f;
  float HeadPinZ = 18.288f;
  float PinDeckStartZ = 17.9832f;
  float ApproachLength = 4.8768f;
  float GutterWidth = 0.23495f;
  float GutterDepth = 0.047625f;
  float CappingWidth = 0.1f;
  float CappingHeight = 0.1f;
  float KickbackHeight = 0.9f;
  float KickbackThickness = 0.05f;
  float PitFloorY = -0.25f;
  float PitLength = 0.76f;
  float MaskingUnitZ = 17.088f;
  float MaskingUnitBottom = 0.9f;
  float MaskingUnitTop = 1.6f;
  float BallRadius = 0.10795f;
  bool NeighbourLanes = true;  // the lanes on either side, as in a real house

  std::vector<Vec3> PinSpots;  // where the pins stand (bases)
  Vec3 BallPosition{0.12f, 0.10795f, 14.5f};
  Vec3 CameraPosition{0.0f, 1.35f, -3.2f};
  Vec3 CameraTarget{0.0f, 0.15f, 18.3f};
  float FieldOfView = 24.0f;

  std::string LaneMaterial = "LaneWood";
  std::string PinMaterial = "PinClassic";
  std::string BallMaterial = "BallOceanSwirl";
  std::string CurtainWallMaterial = "CurtainWallClassic";
};

// The parts a scene moves or restyles after the build.
struct Alley {
  engine::Camera* MainCamera = nullptr;
  engine::Light* KeyLight = nullptr;
  engine::MeshRenderer* Lane = nullptr;
  engine::MeshRenderer* Ball = nullptr;
  engine::MeshRenderer* CurtainWall = nullptr;
  std::vector<engine::MeshRenderer*> Pins;
};

// Adds the alley's objects under root (one child named "Alley"), registering the looks it
// names when they are not registered yet.
Alley BuildAlley(engine::GameObject& root, const AlleyGeometry& geometry);

}  // namespace looks
