// The "SplitsChallenge" scene: the ten-pin alley in the player's ten-pin look and oil pattern,
// the rack's pins standing only where the current leave has them, the sweep, a pit sensor, the
// ball with the mini-game's bowl controls, an observe camera over the deck, the interface and
// the controller.
#include <algorithm>
#include <memory>

#include "control/bowl_camera_scene_values.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "gameplay/lost_body_guard.h"
#include "lane/lane_world.h"
#include "looks/alley.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/mini_game_hud.h"
#include "minigames/splits_autoplay.h"
#include "minigames/splits_challenge_scene_manager.h"
#include "minigames/splits_rig.h"
#include "minigames/stage_solver.h"
#include "records/player_setting.h"
#include "scenes/bowling_scene_builder.h"
#include "scenes/mini_game_scene_parts.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

namespace {

using engine::Vec3;
namespace geo = lane_geometry;

// The observe camera hangs just under the pinsetter between the sweep and the head pin and looks
// down on the whole deck, so neither the masking unit nor the dropped sweep hides the leave.
engine::Camera& AddObserveCamera(engine::GameObject& root) {
  auto& camera = root.AddChild<engine::Camera>("ObserveCamera");
  camera.FieldOfView = 80;
  camera.LocalPosition = {0, geo::MaskingUnitBottom - 0.05f, geo::HeadPinZ - 0.12f};
  camera.LookAt({0, 0, geo::HeadPinZ + 0.55f});
  camera.SetActive(false);
  return camera;
}

}  // namespace

void BuildSplitsChallengeScene(engine::Scene& scene) {
  GameManager::InitializeInstance();
  GameManager& gm = GameManager::Instance();
  engine::GameObject& root = scene.Root();
  auto& controller = root.AddChild<SplitsChallenge::SceneManager>(scene.Sequences());

  engine::PhysicsWorld& world = scene.Make<engine::PhysicsWorld>();
  scene.SetPhysicsStep([&world](float dt) { world.Step(dt); });
  engine::OneShotAudioSource& oneShot = scene.Make<engine::OneShotAudioSource>();
  engine::LoopingAudioSource& ballRoll =
      scene.Make<engine::LoopingAudioSource>(engine::Audio::LoadClip(LaneSoundClips::BallRoll));

  std::string pinMaterial;
  LaneWorld& lane = BuildPlayersLane(root, world, {}, oneShot, ballRoll, pinMaterial);
  Ball& ball = lane.GetBall();

  looks::Alley alley = looks::BuildAlley(root, VisibleAlleyFor(lane.Dimensions()));
  if (alley.Ball != nullptr) alley.Ball->SetActive(false);
  if (alley.MainCamera != nullptr) alley.MainCamera->SetActive(false);
  controller.LaneRenderer = alley.Lane;
  controller.CurtainWallRenderer = alley.CurtainWall;
  controller.BallRenderer = AddRackBallAndSweepLooks(lane, pinMaterial);
  root.AddChild<LostBodyGuard>(lane.Pins(), ball, Vec3{0, geo::PitFloorY, lane.Dimensions().PitStartZ});

  // The sensors: the pit, and the sweep (the lane's own sensor before the pins is not used).
  auto& pitSensor = root.AddChild<SplitsChallenge::BallSensor>(world, SplitsChallenge::PitSensorCenter(lane.Dimensions()),
                                                               SplitsChallenge::PitSensorHalfExtents(lane.Dimensions()));
  pitSensor.BallCollider = &ball.Collider();
  pitSensor.OnBallSensored = [&controller] { controller.OnBallSensored(); };
  lane.GetSweepBallSensor().OnSweepBallSensored = [&controller] { controller.OnSweepBallSensored(); };
  controller.Sweep = lane.GetSweep();
  if (controller.Sweep != nullptr) controller.Sweep->SnapTo(SweepMode::Lifted);

  // The stages: each leave is made of the rack's own pins; a pin in no leave never stands.
  std::optional<SplitsChallenge::GameData> game = SplitsChallenge::LoadGameData();
  const bool canStart = game.has_value();  // its files are refused, never played in part
  if (!game) game = SplitsChallenge::GameData{};
  controller.MaxBallCount = game->MaxBallCount;
  controller.StageClearBonusBallCount = game->StageClearBonusBallCount;
  auto& stages = root.AddChild<engine::GameObject>("Stages");
  const std::vector<Pin*>& rack = lane.Pins().Pins();
  std::vector<bool> used(rack.size(), false);
  for (std::size_t i = 0; i < game->Stages.size(); ++i) {
    auto& stage = stages.AddChild<SplitsChallenge::Stage>("Stage" + std::to_string(i + 1) + " " + game->Stages[i].Name);
    for (int index : SplitsChallenge::PinIndices(game->Stages[i])) {
      if (index < 0 || index >= static_cast<int>(rack.size())) continue;
      stage.Pins.push_back(rack[static_cast<std::size_t>(index)]);
      used[static_cast<std::size_t>(index)] = true;
    }
    stage.PinNumbers = game->Stages[i].PinNumbers;
    controller.Stages.push_back(&stage);
    controller.StageNames.push_back(game->Stages[i].Name);
  }
  for (std::size_t i = 0; i < rack.size(); ++i) {
    if (!used[i]) rack[i]->SetEnabled(false);
  }

  AddMiniGameCamerasAndBall(root, controller, world, ball, oneShot, SplitsChallenge::SplitsTargetPosition(),
                            SplitsChallenge::SplitsCameraFieldOfView, SplitsChallenge::SplitsBowlCameraSettings(),
                            AddObserveCamera(root));

  MiniGameHudOptions hud;
  hud.Title = "Splits Challenge";
  hud.StartText = "Convert the Split!";
  hud.HasOilPatternText = true;
  hud.HasLeaveDiagram = true;
  MiniGameHudParts parts = BuildMiniGameHud(root, controller, hud);
  controller.OilPatternText = parts.OilPatternText;
  controller.LeaveDiagram = parts.LeaveDiagram;
  controller.BallResultText = parts.BallResultText;

  controller.OnCreated();
  if (!canStart) {
    ShowMiniGameCannotStartPage(root, "Splits Challenge");
    return;
  }
  if (gm.IsAutoplay) {
    auto& bot = root.AddChild<SplitsChallenge::AutoplayPlayer>(
        controller, engine::Random::Shared().NextUInt(), AngryBowl::LoadSolutions("stages/splits/solutions.json"));
    scene.AddFrameStartCallback([&bot](float dt) { bot.OnFrameStart(dt); });
  }
  controller.OnFirstActivated();
}
