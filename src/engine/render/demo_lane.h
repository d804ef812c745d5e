// A bowling lane built from plain MeshRenderers: approach, lane, gutters, capping, kickbacks,
// pit, masking unit, pins and a ball, lit by a key light and seen from a camera. It shows the
// renderer's work before (and beside) the game's own scenes, in tests and benchmarks; the
// geometry comes in as parameters, so the engine itself knows no lane sizes.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;

struct DemoLaneGeometry {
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

// The regulation ten-pin spots for a head pin at headPinZ (12 in apart, rows 10.39 in apart).
std::vector<Vec3> TenPinSpots(float headPinZ = 18.288f);

struct DemoLane {
  Camera* MainCamera = nullptr;
  Light* KeyLight = nullptr;
  MeshRenderer* Lane = nullptr;
  MeshRenderer* Ball = nullptr;
  MeshRenderer* CurtainWall = nullptr;
  std::vector<MeshRenderer*> Pins;
};

// Adds the lane's objects under root (one child named "DemoLane").
DemoLane BuildDemoLane(GameObject& root, const DemoLaneGeometry& geometry);

}  // namespace engine
