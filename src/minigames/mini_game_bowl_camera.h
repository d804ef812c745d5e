// The bowl controls of the stage mini-games: the ten-pin controls with their differences. The
// touch handling skips only while the game is paused (there are no turns), the camera turns
// towards the scene's TargetPosition after a release, and a release is neither recorded nor
// sent anywhere; it only tells the mini-game's controller. There is no release from a given
// state.
#pragma once
#include "control/bowl_camera.h"

class MiniGameBowlCamera : public BowlCamera {
public:
  // The host answers IsCurrentPlayerHuman with true; targetPosition is where the camera turns.
  MiniGameBowlCamera(BowlCameraHost& sceneManager, const engine::Vec3& targetPosition, engine::Camera& camera,
                     engine::PhysicsWorld& world, Ball& ball, const BowlCameraSettings& settings)
      : BowlCamera(sceneManager, targetPosition, camera, world, ball, settings) {}

  engine::Vec3 TargetPosition() const { return HeadingTarget(); }
  // Releases the ball the player holds; the given-state releases of the ten-pin controls (the
  // computer's and the remote player's) are hidden here, as a mini-game has neither.
  void Bowl() { ::BowlCamera::Bowl(); }
};

namespace AngryBowl {
using BowlCamera = MiniGameBowlCamera;
}
namespace SplitsChallenge {
using BowlCamera = MiniGameBowlCamera;
}
