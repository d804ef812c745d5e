// What the two stage mini-game scenes build alike: the bowl controls with their camera, and the
// controller's ball, sound source and cheer.
#pragma once
#include "control/bowl_camera.h"
#include "engine/math.h"

namespace engine {
class Camera;
class GameObject;
class OneShotAudioSource;
class PhysicsWorld;
}  // namespace engine
class Ball;
class MiniGameSceneManager;

// The controls turning to target, their camera with this vertical view (degrees) as their child,
// the observe camera, the ball and the sounds, all set on the controller.
void AddMiniGameCamerasAndBall(engine::GameObject& root, MiniGameSceneManager& controller, engine::PhysicsWorld& world,
                               Ball& ball, engine::OneShotAudioSource& oneShot, const engine::Vec3& target,
                               float fieldOfView, const BowlCameraSettings& settings, engine::Camera& observeCamera);
