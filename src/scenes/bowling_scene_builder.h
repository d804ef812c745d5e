// Builds a bowling scene ("TenPin" or "HundredPin"): the alley's physics world with its rack,
// ball, sweep and sensors, the visible alley, the bowl and replay cameras, the players and their
// scoreboards, the interface, the sounds, and the controller that runs it all. The tuning lives
// in "config/bowling_scene.json".
#pragma once
#include <string>

#include "looks/alley.h"
#include "lane/lane_geometry.h"
#include "rules/game_types.h"

namespace engine {
class Scene;
}
class GamePlaySceneManager;
class LaneWorld;
struct LaneWorldOptions;
namespace engine {
class GameObject;
class LoopingAudioSource;
class MeshRenderer;
class OneShotAudioSource;
class PhysicsWorld;
}  // namespace engine

// The scene values read from the tuning file.
struct BowlingSceneTuning {
  // Per alley, from measurements on the lane (written down in the tuning file): the slowest
  // ball the controls release (5 m/s) topples its first pin at most 1.5 s (ten-pin) or 1.7 s
  // (hundred-pin) after the ball sensor; the last pin of a struck rack goes down at most 1.2 s
  // (ten-pin) or, in 95 % of shots, 4.9 s (hundred-pin) after the first.
  float FirstPinHitTimeLimit = 2.0f;
  float PinResetDelay = 2.5f;
  float ReplayPlaySpeedRatio = 0.5f;
  int ScoreboardCount = 2;
  bool HundredPinHasSweep = true;
  std::string StrikeCheersAudioClip = "sounds/crowd_cheer_0.wav";
  std::string SpareClapsAudioClip = "sounds/crowd_clap_0.wav";
  // The replay camera orbits a point over the rack at this distance and tilt (degrees), and
  // swings at most this far to either side.
  float ReplayCameraDistance = 6.5f;
  float ReplayCameraVerticalAngle = 14;
  float ReplayCameraHorizontalLimit = 50;
};

// The tuning file's values for an alley; a missing or malformed file or entry keeps the
// defaults above, with a log line.
BowlingSceneTuning LoadBowlingSceneTuning(GameType type);

// Fills the scene and returns its controller (owned by the scene); its start sequence is running.
GamePlaySceneManager& BuildBowlingScene(engine::Scene& scene, GameType type);

// The alley's look, drawn from the same dimensions as its physics (the scenes and the renderer's
// tests both use it, so what is drawn is what is simulated).
looks::AlleyGeometry VisibleAlleyFor(const lane_geometry::AlleyDimensions& alley);

// The alley in world as a child of root, with the lane's sounds on these sources, the player's
// effects-sounds setting and pin look; pinMaterial is set to the pins' material.
LaneWorld& BuildPlayersLane(engine::GameObject& root, engine::PhysicsWorld& world, LaneWorldOptions options,
                            engine::OneShotAudioSource& oneShot, engine::LoopingAudioSource& ballRoll,
                            std::string& pinMaterial);

// The renderers of the rack's pins (in pinMaterial), the sweep bar and the ball; returns the
// ball's renderer.
engine::MeshRenderer* AddRackBallAndSweepLooks(LaneWorld& lane, const std::string& pinMaterial);
