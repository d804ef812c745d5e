// The "AngryBowl" scene: the hundred-pin alley's wide deck open to the ceiling, the ball with
// the mini-game's bowl controls, every stage of the stage files built on the deck (only the
// current one shown and simulated), an observe camera over the structure, the interface and the
// controller.
#include <memory>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "gameplay/lost_body_guard.h"
#include "looks/alley.h"
#include "minigames/angry_bowl_autoplay.h"
#include "minigames/angry_bowl_scene_manager.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/mini_game_hud.h"
#include "minigames/stage_file.h"
#include "minigames/stage_rig.h"
#include "records/player_setting.h"
#include "scenes/bowling_scene_builder.h"
#include "scenes/mini_game_scene_parts.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

namespace {

using engine::Vec3;
namespace geo = lane_geometry;

// The observe camera stands high in front of the deck and looks down on the whole structure,
// from one side of the deck to the other even on a portrait screen.
engine::Camera& AddObserveCamera(engine::GameObject& root) {
  auto& camera = root.AddChild<engine::Camera>("ObserveCamera");
  camera.FieldOfView = 36;
  const Vec3 target = AngryBowl::AngryBowlTargetPosition() + Vec3{0, 0.3f, -0.2f};
  camera.LocalPosition = target + Vec3{0, 3.4f, -6.4f};
  camera.LookAt(target);
  camera.SetActive(false);
  return camera;
}

}  // namespace

void BuildAngryBowlScene(engine::Scene& scene) {
  GameManager::InitializeInstance();
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& setting = gm.PlayerSetting();
  engine::GameObject& root = scene.Root();
  auto& controller = root.AddChild<AngryBowl::SceneManager>(scene.Sequences());

  engine::PhysicsWorld& world = scene.Make<engine::PhysicsWorld>();
  scene.SetPhysicsStep([&world](float dt) { world.Step(dt); });
  engine::OneShotAudioSource& oneShot = scene.Make<engine::OneShotAudioSource>();
  engine::LoopingAudioSource& ballRoll =
      scene.Make<engine::LoopingAudioSource>(engine::Audio::LoadClip(LaneSoundClips::BallRoll));

  LaneWorldOptions options = AngryBowl::AngryBowlAlleyOptions();
  options.OneShotAudioSource = &oneShot;
  options.BallRollAudioSource = &ballRoll;
  LaneWorld& lane = static_cast<LaneWorld&>(root.AdoptChild(LaneWorld::Build(world, options)));
  auto isEffectsSoundsEnabled = [] { return GameManager::Instance().PlayerSetting().IsEffectsSoundsEnabled; };
  lane.SetEffectsSoundsEnabled(isEffectsSoundsEnabled);
  Ball& ball = lane.GetBall();
  ball.OilMapChoice.Type = GameType::AngryBowl;

  // The alley's look: the curtain wall stands behind the pit as a backdrop, since the deck has
  // no masking unit over it.
  looks::AlleyGeometry look = VisibleAlleyFor(lane.Dimensions());
  look.MaskingUnitZ = lane.Dimensions().PitEndZ - 0.02f;
  look.MaskingUnitBottom = 1.0f;
  look.MaskingUnitTop = 2.4f;
  looks::Alley alley = looks::BuildAlley(root, look);
  if (alley.Ball != nullptr) alley.Ball->SetActive(false);
  if (alley.MainCamera != nullptr) alley.MainCamera->SetActive(false);
  controller.CurtainWallRenderer = alley.CurtainWall;
  controller.BallRenderer = &ball.AddChild<engine::MeshRenderer>("BallRenderer", "Ball", "BallOceanSwirl");

  // The stages, with the pins in the player's pin look.
  std::optional<AngryBowl::GameData> game = AngryBowl::LoadGameData();
  const bool canStart = game.has_value();  // its files are refused, never played in part
  if (!game) game = AngryBowl::GameData{};
  controller.MaxBallCount = game->MaxBallCount;
  controller.StageClearBonusBallCount = game->StageClearBonusBallCount;
  AngryBowl::StageBuildOptions stageOptions;
  stageOptions.OneShotAudioSource = &oneShot;
  stageOptions.LaneCollider = &lane.LaneCollider();
  stageOptions.PitStartZ = lane.Dimensions().PitStartZ;
  stageOptions.IsEffectsSoundsEnabled = isEffectsSoundsEnabled;
  stageOptions.BlockHitAudioClips = AngryBowl::BlockHitAudioClipNames();
  for (auto& clips : stageOptions.BlockHitAudioClips) {
    for (engine::AudioClip& clip : clips) clip = engine::Audio::LoadClip(clip.Name);
  }
  for (const engine::AudioClip& clip : LaneSoundClips::HitSinglePin()) {
    stageOptions.Pin.HitSinglePinAudioClips.push_back(engine::Audio::LoadClip(clip.Name));
  }
  stageOptions.WithLooks = true;
  const int pinLook = setting.PinAppearanceIndex;
  if (pinLook >= 0 && pinLook < static_cast<int>(gm.PinMaterials.size())) {
    stageOptions.PinMaterial = gm.PinMaterials[static_cast<std::size_t>(pinLook)];
  }
  auto& stages = root.AddChild<engine::GameObject>("Stages");
  for (std::size_t i = 0; i < game->Stages.size(); ++i) {
    std::unique_ptr<AngryBowl::Stage> stage =
        AngryBowl::BuildStage(world, game->Stages[i], "Stage" + std::to_string(i + 1), stageOptions);
    controller.Stages.push_back(static_cast<AngryBowl::Stage*>(&stages.AdoptChild(std::move(stage))));
    controller.StageNames.push_back(game->Stages[i].Name);
    controller.StageHints.push_back(game->Stages[i].Hint);
  }

  // Cameras: the bowl controls with their camera, and the observe camera.
  AddMiniGameCamerasAndBall(root, controller, world, ball, oneShot, AngryBowl::AngryBowlTargetPosition(),
                            AngryBowl::AngryBowlCameraFieldOfView, AngryBowl::AngryBowlBowlCameraSettings(),
                            AddObserveCamera(root));

  MiniGameHudOptions hud;
  hud.Title = "Angry Bowl";
  hud.StartText = "Topple Every Pin!";
  hud.OnSkipToNextBall = [&controller] { controller.OnSkipToNextBallButtonClicked(); };
  hud.OnGiveUp = [&controller] { controller.OnGiveUpButtonClicked(); };
  MiniGameHudParts parts = BuildMiniGameHud(root, controller, hud);
  controller.SkipToNextBallButton = parts.SkipToNextBallButton;
  controller.GiveUpButton = parts.GiveUpButton;

  controller.OnCreated();
  if (!canStart) {
    ShowMiniGameCannotStartPage(root, "AngryBowl");
    return;
  }
  if (gm.IsAutoplay) {
    auto& bot = root.AddChild<AngryBowl::AutoplayPlayer>(controller, engine::Random::Shared().NextUInt(),
                                                         AngryBowl::LoadSolutions(), game->Stages);
    scene.AddFrameStartCallback([&bot](float dt) { bot.OnFrameStart(dt); });
  }
  controller.OnFirstActivated();
}
