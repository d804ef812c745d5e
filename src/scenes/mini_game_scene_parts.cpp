#include "scenes/mini_game_scene_parts.h"

#include <memory>

#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/mini_game_scene_manager.h"

namespace {
constexpr const char* StrikeCheersClip = "sounds/crowd_cheer_0.wav";
}

void AddMiniGameCamerasAndBall(engine::GameObject& root, MiniGameSceneManager& controller, engine::PhysicsWorld& world,
                               Ball& ball, engine::OneShotAudioSource& oneShot, const engine::Vec3& target,
                               float fieldOfView, const BowlCameraSettings& settings, engine::Camera& observeCamera) {
  auto camera = std::make_unique<engine::Camera>("BowlCameraView");
  camera->FieldOfView = fieldOfView;
  auto controls = std::make_unique<MiniGameBowlCamera>(controller, target, *camera, world, ball, settings);
  controls->AdoptChild(std::move(camera));
  controller.BowlCamera = static_cast<MiniGameBowlCamera*>(&root.AdoptChild(std::move(controls)));
  controller.ObserveCamera = &observeCamera;
  controller.Ball = &ball;
  controller.OneShotAudioSource = &oneShot;
  controller.StrikeCheersAudioClip = engine::Audio::LoadClip(StrikeCheersClip);
}
