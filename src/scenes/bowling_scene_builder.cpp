#include "scenes/bowling_scene_builder.h"

#include "gameplay/online_versus_play.h"
#include "match/match.h"
#include "online/online_versus_session.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "control/bowl_camera.h"
#include "control/replay_camera.h"
#include "control/replay_manager.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/render/camera.h"
#include "looks/alley.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "gameplay/ai_turn.h"
#include "gameplay/autoplay_turns.h"
#include "gameplay/bowling_hud.h"
#include "gameplay/hundred_pin_scene_manager.h"
#include "gameplay/lost_body_guard.h"
#include "gameplay/ten_pin_scene_manager.h"
#include "lane/lane_world.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "services/games_service.h"
#include "scoring/players_manager.h"
#include "session/game_manager.h"

namespace {

namespace geo = lane_geometry;
using engine::Vec3;

constexpr const char* TuningResource = "config/bowling_scene.json";
constexpr const char* SignalLightMaterial = "SignalLight";

void ReadPositive(const nlohmann::json& config, const char* key, float& value) {
  auto it = config.find(key);
  if (it == config.end()) return;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0) {
    engine::LogError(std::string(TuningResource) + ": \"" + key + "\" must be a positive number; " +
                     std::to_string(value) + " is used.");
    return;
  }
  value = it->get<float>();
}

void ReadString(const nlohmann::json& config, const char* key, std::string& value) {
  auto it = config.find(key);
  if (it == config.end()) return;
  if (!it->is_string()) {
    engine::LogError(std::string(TuningResource) + ": \"" + key + "\" must be a text; \"" + value + "\" is used.");
    return;
  }
  value = it->get<std::string>();
}


// The visible parts that move with the bodies: the pins, the ball, the sweep bar, and the two
// signal lights over the masking unit.
void AddMovingLooks(LaneWorld& lane, GamePlaySceneManager& controller, const std::string& pinMaterial) {
  controller.BallRenderer = AddRackBallAndSweepLooks(lane, pinMaterial);
  if (!engine::Engine::Instance().Materials().Has(SignalLightMaterial)) {
    engine::MaterialDescription light;
    light.Colour = {1.0f, 0.55f, 0.1f};
    light.Emission = 1;
    engine::Engine::Instance().Materials().Register(SignalLightMaterial, light);
  }
  engine::GameObject* lights[2] = {nullptr, nullptr};
  for (int i = 0; i < 2; ++i) {
    auto& light = lane.AddChild<engine::MeshRenderer>("SignalLight" + std::to_string(i + 1), "Sphere", SignalLightMaterial);
    light.LocalPosition = {(i == 0 ? -0.12f : 0.12f), geo::MaskingUnitBottom + 0.6f, geo::MaskingUnitZ - 0.03f};
    light.LocalScale = {0.07f, 0.07f, 0.07f};
    light.CastShadows = false;
    lights[i] = &light;
  }
  controller.SignalLight1 = lights[0];
  controller.SignalLight2 = lights[1];
}

// The bowl camera with its camera as a child, so the two are shown and hidden together.
BowlCamera& AddBowlCamera(engine::GameObject& root, GamePlaySceneManager& controller, LaneWorld& lane) {
  auto camera = std::make_unique<engine::Camera>("BowlCameraView");
  camera->FieldOfView = BowlCameraSceneValues::CameraFieldOfView;
  auto controls = std::make_unique<BowlCamera>(controller, lane.Pins(), *camera, lane.World(), lane.GetBall());
  controls->AdoptChild(std::move(camera));
  return static_cast<BowlCamera&>(root.AdoptChild(std::move(controls)));
}

// The replay camera orbits a point just over the middle of the rack.
ReplayCamera& AddReplayCamera(engine::GameObject& root, const PinsManager& pins, const BowlingSceneTuning& tuning) {
  float backRowZ = pins.Pin1Position().z;
  for (const Vec3& spot : pins.PinPositions()) backRowZ = std::max(backRowZ, spot.z);
  auto& center = root.AddChild<engine::GameObject>("ReplayCameraCenter");
  center.LocalPosition = {pins.Pin1Position().x, 0.2f, (pins.Pin1Position().z + backRowZ) / 2};
  auto camera = std::make_unique<engine::Camera>("ReplayCameraView");
  camera->FieldOfView = 40;
  camera->LocalPosition = center.LocalPosition - Vec3{0, 0, tuning.ReplayCameraDistance};
  auto orbit = std::make_unique<ReplayCamera>(*camera, center, tuning.ReplayCameraVerticalAngle,
                                              -tuning.ReplayCameraHorizontalLimit, tuning.ReplayCameraHorizontalLimit);
  orbit->AdoptChild(std::move(camera));
  orbit->IsPaused = [] { return GameManager::Instance().IsPaused; };
  orbit->SetActive(false);
  return static_cast<ReplayCamera&>(root.AdoptChild(std::move(orbit)));
}

}  // namespace

LaneWorld& BuildPlayersLane(engine::GameObject& root, engine::PhysicsWorld& world, LaneWorldOptions options,
                            engine::OneShotAudioSource& oneShot, engine::LoopingAudioSource& ballRoll,
                            std::string& pinMaterial) {
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& setting = gm.PlayerSetting();
  options.OneShotAudioSource = &oneShot;
  options.BallRollAudioSource = &ballRoll;
  options.Ball.BallHitLaneAudioClip = engine::Audio::LoadClip(LaneSoundClips::BallHitLane);
  options.Ball.BallHitRearCushionAudioClip = engine::Audio::LoadClip(LaneSoundClips::BallHitRearCushion);
  for (const engine::AudioClip& clip : LaneSoundClips::HitSinglePin()) {
    options.Pin.HitSinglePinAudioClips.push_back(engine::Audio::LoadClip(clip.Name));
  }
  LaneWorld& lane = static_cast<LaneWorld&>(root.AdoptChild(LaneWorld::Build(world, options)));
  lane.SetEffectsSoundsEnabled([] { return GameManager::Instance().PlayerSetting().IsEffectsSoundsEnabled; });
  lane.Pins().ApplyPinAppearance(setting.PinAppearanceIndex, static_cast<int>(gm.PinMaterials.size()));
  const int pinLook = std::max(lane.Pins().PinMaterialIndex(), 0);
  pinMaterial =
      pinLook < static_cast<int>(gm.PinMaterials.size()) ? gm.PinMaterials[static_cast<std::size_t>(pinLook)] : "PinClassic";
  return lane;
}

engine::MeshRenderer* AddRackBallAndSweepLooks(LaneWorld& lane, const std::string& pinMaterial) {
  for (Pin* pin : lane.Pins().Pins()) {
    engine::GameObject* visible = pin->FindChild("Pin");
    engine::GameObject& holder = visible != nullptr ? *visible : static_cast<engine::GameObject&>(*pin);
    holder.AddChild<engine::MeshRenderer>("PinRenderer", "Pin", pinMaterial);
  }
  if (Sweep* sweep = lane.GetSweep()) {
    for (const geo::SweepBox& box : geo::SweepBoxes(lane.Dimensions())) {
      auto& part = sweep->AddChild<engine::MeshRenderer>("SweepRenderer", "Box", "Metal");
      part.LocalPosition = box.Center;
      part.LocalScale = box.HalfExtents * 2;
    }
  }
  return &lane.GetBall().AddChild<engine::MeshRenderer>("BallRenderer", "Ball", "BallOceanSwirl");
}

looks::AlleyGeometry VisibleAlleyFor(const geo::AlleyDimensions& alley) {
  looks::AlleyGeometry g;
  g.LaneHalfWidth = alley.LaneHalfWidth;
  g.PitStartZ = alley.PitStartZ;
  g.HeadPinZ = geo::HeadPinZ;
  g.PinDeckStartZ = geo::PinDeckStartZ;
  g.ApproachLength = geo::ApproachLength;
  g.GutterWidth = geo::GutterWidth;
  g.GutterDepth = geo::GutterDepth;
  g.CappingWidth = geo::CappingWidth;
  g.CappingHeight = geo::CappingHeight;
  g.KickbackHeight = geo::KickbackHeight;
  g.KickbackThickness = geo::KickbackThickness;
  g.PitFloorY = geo::PitFloorY;
  g.PitLength = alley.PitEndZ - alley.PitStartZ;
  g.MaskingUnitZ = geo::MaskingUnitZ;
  g.MaskingUnitBottom = geo::MaskingUnitBottom;
  g.MaskingUnitTop = geo::MaskingUnitTop;
  g.BallRadius = geo::BallRadius;
  return g;
}

BowlingSceneTuning LoadBowlingSceneTuning(GameType type) {
  BowlingSceneTuning tuning;
  if (type == GameType::HundredPin) {
    tuning.FirstPinHitTimeLimit = 2.2f;
    tuning.PinResetDelay = 5.0f;
    tuning.ReplayCameraDistance = 5.1f;
    tuning.ReplayCameraVerticalAngle = 10.8f;
  }
  auto bytes = engine::Storage::LoadResource(TuningResource);
  if (!bytes) {
    engine::LogError(std::string("The scene tuning ") + TuningResource + " was not found; built-in values are used.");
    return tuning;
  }
  nlohmann::json config = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (config.is_discarded() || !config.is_object()) {
    engine::LogError(std::string("The scene tuning ") + TuningResource + " is not a JSON object; built-in values are used.");
    return tuning;
  }
  ReadPositive(config, "ReplayPlaySpeedRatio", tuning.ReplayPlaySpeedRatio);
  ReadPositive(config, "ReplayCameraDistance", tuning.ReplayCameraDistance);
  ReadPositive(config, "ReplayCameraVerticalAngle", tuning.ReplayCameraVerticalAngle);
  // The shot timings belong to each alley, and so may the replay camera's orbit (the deep
  // rack is seen from lower and nearer, under the masking unit).
  const char* alley = type == GameType::HundredPin ? "HundredPin" : "TenPin";
  if (auto it = config.find(alley); it != config.end() && it->is_object()) {
    ReadPositive(*it, "FirstPinHitTimeLimit", tuning.FirstPinHitTimeLimit);
    ReadPositive(*it, "PinResetDelay", tuning.PinResetDelay);
    ReadPositive(*it, "ReplayCameraDistance", tuning.ReplayCameraDistance);
    ReadPositive(*it, "ReplayCameraVerticalAngle", tuning.ReplayCameraVerticalAngle);
  } else {
    engine::LogError(std::string(TuningResource) + " has no \"" + alley + "\" timings; built-in values are used.");
  }
  ReadPositive(config, "ReplayCameraHorizontalLimit", tuning.ReplayCameraHorizontalLimit);
  ReadString(config, "StrikeCheersAudioClip", tuning.StrikeCheersAudioClip);
  ReadString(config, "SpareClapsAudioClip", tuning.SpareClapsAudioClip);
  if (auto it = config.find("ScoreboardCount"); it != config.end()) {
    if (it->is_number_integer() && it->get<int>() >= 2 && it->get<int>() <= 4) {
      tuning.ScoreboardCount = it->get<int>();
    } else {
      engine::LogError(std::string(TuningResource) + ": \"ScoreboardCount\" must be 2 to 4; 2 is used.");
    }
  }
  if (auto it = config.find("HundredPinHasSweep"); it != config.end()) {
    if (it->is_boolean()) {
      tuning.HundredPinHasSweep = it->get<bool>();
    } else {
      engine::LogError(std::string(TuningResource) + ": \"HundredPinHasSweep\" must be true or false.");
    }
  }
  return tuning;
}

GamePlaySceneManager& BuildBowlingScene(engine::Scene& scene, GameType type) {
  GameManager::InitializeInstance();
  GameManager& gm = GameManager::Instance();
  const BowlingSceneTuning tuning = LoadBowlingSceneTuning(type);
  const bool isHundredPin = type == GameType::HundredPin;
  engine::GameObject& root = scene.Root();

  // The controller first, so its per-frame work comes before the objects it drives.
  GamePlaySceneManager& controller =
      isHundredPin ? static_cast<GamePlaySceneManager&>(root.AddChild<HundredPinSceneManager>(scene.Sequences()))
                   : static_cast<GamePlaySceneManager&>(root.AddChild<TenPinSceneManager>(scene.Sequences()));

  // Physics and sound, owned by the scene and outliving every object in it.
  engine::PhysicsWorld& world = scene.Make<engine::PhysicsWorld>();
  scene.SetPhysicsStep([&world](float dt) { world.Step(dt); });
  engine::OneShotAudioSource& oneShot = scene.Make<engine::OneShotAudioSource>();
  engine::LoopingAudioSource& ballRoll =
      scene.Make<engine::LoopingAudioSource>(engine::Audio::LoadClip(LaneSoundClips::BallRoll));

  LaneWorldOptions options;
  options.PinCount = isHundredPin ? 100 : 10;
  options.HasSweep = !isHundredPin || tuning.HundredPinHasSweep;
  std::string pinMaterial;
  LaneWorld& lane = BuildPlayersLane(root, world, options, oneShot, ballRoll, pinMaterial);
  lane.Pins().SeedSpotting(gm.NextRackSpottingSeed());

  // What the player sees of the alley.
  looks::Alley alley = looks::BuildAlley(root, VisibleAlleyFor(lane.Dimensions()));
  if (alley.Ball != nullptr) alley.Ball->SetActive(false);              // the real ball is drawn with its body
  if (alley.MainCamera != nullptr) alley.MainCamera->SetActive(false);  // the bowl and replay cameras look
  controller.LaneRenderer = alley.Lane;
  controller.CurtainWallRenderer = alley.CurtainWall;
  AddMovingLooks(lane, controller, pinMaterial);

  // Players, cameras and the replay.
  PlayersSession session;
  session.Mode = gm.GameMode();
  session.OnlineVersusPlayOrderToken = gm.OnlineVersusPlayOrderToken();
  session.OnlineVersusRemotePlayOrderToken = gm.OnlineVersusRemotePlayOrderToken();
  PlayersManager& players = root.AddChild<PlayersManager>(lane.Pins(), session);
  BowlCamera& bowlCamera = AddBowlCamera(root, controller, lane);
  ReplayCamera& replayCamera = AddReplayCamera(root, lane.Pins(), tuning);
  Sweep* sweep = lane.GetSweep();
  ReplayManager& replay =
      root.AddChild<ReplayManager>(lane.Pins(), lane.GetBall().Body(), sweep != nullptr ? sweep->Body() : nullptr);
  replay.SetPlaySpeedRatio(tuning.ReplayPlaySpeedRatio);
  root.AddChild<LostBodyGuard>(lane.Pins(), lane.GetBall(),
                               Vec3{0, geo::PitFloorY, lane.Dimensions().PitStartZ});

  // The sensors report to the controller, except while the replay plays the ball through them.
  auto isReplaying = [&replay] { return replay.State() == ReplayManagerState::Playback; };
  lane.GetBallSensor().IsReplayPlayingBack = isReplaying;
  lane.GetBallSensor().OnBallSensored = [&controller] { controller.OnBallSensored(); };
  lane.GetSweepBallSensor().IsReplayPlayingBack = isReplaying;
  lane.GetSweepBallSensor().OnSweepBallSensored = [&controller] { controller.OnSweepBallSensored(); };

  // The controller's scene values.
  controller.PinsManager = &lane.Pins();
  controller.ReplayManager = &replay;
  controller.PlayersManager = &players;
  controller.BowlCamera = &bowlCamera;
  controller.ReplayCamera = &replayCamera;
  controller.Ball = &lane.GetBall();
  controller.BallObject = &lane.GetBall();
  controller.BallBody = &lane.GetBall().Body();
  controller.Sweep = sweep;
  controller.SweepBody = sweep != nullptr ? sweep->Body() : nullptr;
  controller.OneShotAudioSource = &oneShot;
  controller.StrikeCheersAudioClip = engine::Audio::LoadClip(tuning.StrikeCheersAudioClip);
  controller.SpareClapsAudioClip = engine::Audio::LoadClip(tuning.SpareClapsAudioClip);
  controller.FirstPinHitTimeLimit = tuning.FirstPinHitTimeLimit;
  controller.PinResetDelay = tuning.PinResetDelay;
  if (std::unique_ptr<AITurn> computer = MakeComputerOpponent(controller)) {
    controller.AIManager = &scene.Own(std::move(computer));
  }
  // The game in progress: the session's choices, the players, the records it writes and the
  // games service it reports to, and the other device of an online game.
  DailySeriesStatus& series = isHundredPin ? static_cast<DailySeriesStatus&>(gm.HundredPinGameDailySeriesStatus())
                                           : static_cast<DailySeriesStatus&>(gm.TenPinGameDailySeriesStatus());
  const bool isOnline = gm.GameMode() == GameMode::OnlineVersus && gm.OnlineVersus != nullptr;
  controller.Match = &scene.Make<match::Match>(
      match::MatchChoices{type, gm.GameMode()}, players,
      match::GameEndRecords{gm.GameStatistic(), gm.DailyTournamentStatus(), series}, services::GamesService::Instance(),
      isOnline ? static_cast<match::RemoteOpponent*>(gm.OnlineVersus) : nullptr);
  if (match::RemoteOpponent* opponent = controller.Match->Opponent()) {
    controller.OnlineVersus = &scene.Make<OnlineVersusPlay>(*opponent, controller);
  }
  BowlingHudOptions hud;
  hud.ScoreboardCount = tuning.ScoreboardCount;
  hud.HasOilPatternText = !isHundredPin;
  BuildBowlingHud(root, controller, hud);

  controller.OnCreated();
  if (gm.IsAutoplay) {
    AutoplayTurns& bot = root.AddChild<AutoplayTurns>(controller, engine::Random::Shared().NextUInt());
    scene.AddFrameStartCallback([&bot](float dt) { bot.OnFrameStart(dt); });
  }
  controller.OnFirstActivated();
  return controller;
}
