// The bowling ball: a rigid body whose friction on the lane follows the oil under it on every
// physics step, and which makes the impact and rolling sounds.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "lane/lane_geometry.h"
#include "rules/oil_map.h"
#include "lane/oil_map_choice.h"
#include "lane/shot_tracker.h"
#include "lane/sound_pacing.h"

// The ball's scene values.
struct BallSettings {
  float WeightInPounds = lane_geometry::DefaultBallWeightInPounds;
  engine::Vec3 CenterOfMassOffset;  // metres, from the sphere's centre
  float RadiusOfGyration = lane_geometry::BallRadiusOfGyration;
  // A real ball's core makes one axis (the ball's own x, the axis of a plain forward roll) lighter
  // to turn about than the other two: their radii of gyration differ by this much (metres).
  // Spun about any other axis, the spin axis wanders (flare).
  float RadiusOfGyrationDifferential = lane_geometry::BallRadiusOfGyrationDifferential;
  float LinearSleepThreshold = 0.01f;   // m/s; low, so a slow ball never stops on the lane
  float AngularSleepThreshold = 0.01f;  // rad/s
  // Well above any rev rate a bowler gives (600 rpm is about 63 rad/s).
  float MaxAngularVelocity = 100;
  // Restitution multiplies: off a pin (0.55) 0.52, on the lane (0.3) 0.29. Lively off the pins
  // while the pins stay dead off one another (see PinSettings::Restitution).
  float Restitution = 0.95f;
  // A ball's rolling resistance on a lane is about a thousandth of its weight (metres of lever arm:
  // a thousandth of its radius): 2 cm/s lost over the whole lane, but a ball creeping among
  // fallen pins comes to a stop.
  float RollingFriction = 0.0001f;
  engine::AudioClip BallHitLaneAudioClip;
  engine::AudioClip BallHitRearCushionAudioClip;
};

class Ball : public engine::GameObject {
public:
  // Creates the body at rest at position (kinematic: the bowl controls hold it until release).
  Ball(engine::PhysicsWorld& world, const BallSettings& settings, const engine::Vec3& position);

  engine::RigidBody& Body() const { return *body; }
  const engine::Shape& Collider() const { return body->BodyShape(); }

  float WeightInPounds() const { return weightInPounds; }
  // The base friction for the current ball (GetBallFriction of the bowler's hook rating); the
  // controller writes it before every ball and when the bowler changes ball.
  float Friction = 0.15f;
  // The alley the ball rolls on (its boards for the shot tracking).
  lane_geometry::AlleyDimensions Alley;
  // The x of the oiled width's left and right edge.
  float OilLeftBound = -lane_geometry::LaneWidth / 2;
  float OilRightBound = lane_geometry::LaneWidth / 2;

  // What decides the oil pattern (the game manager fills it in before the ball first moves).
  OilMapChoiceInputs OilMapChoice;
  // Chooses the oil map from OilMapChoice now; otherwise it happens on the first physics step.
  void ChooseOilMap();
  const OilMap* ActiveOilMap() const { return activeOilMap; }
  // The oil factor (1 − oil/100) under the ball now; House's when no map could be chosen.
  float OilFactor() const;

  // Sounds: the shared one-shot emitter and the roll loop may be absent (silent).
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  engine::AudioClip BallHitLaneAudioClip;
  engine::AudioClip BallHitRearCushionAudioClip;
  engine::LoopingAudioSource* BallRollAudioSource = nullptr;
  // The player's effects-sounds setting; unset means off.
  std::function<bool()> IsEffectsSoundsEnabled;

  // The alley's parts the ball tells apart by what they do to its sound.
  const engine::RigidBody* LaneCollider = nullptr;
  const engine::RigidBody* LeftGutterCollider = nullptr;
  const engine::RigidBody* RightGutterCollider = nullptr;
  const engine::RigidBody* PitFloorCollider = nullptr;
  const engine::RigidBody* RearCushionCollider = nullptr;

  // Stops the roll sound.
  void ResetAudio();

  // Shot tracking of every ball of every mode: started at the release (the body's state then),
  // fed on every physics step until the pins, kept until the next release.
  // The bowler's hand when known (the player's setting); otherwise the spin tells it.
  void StartShotTracking(std::optional<bool> leftHanded = std::nullopt);
  const ShotTracker* ShotTracking() const { return shotTracker ? &*shotTracker : nullptr; }

  void OnFixedStep(float fixedDeltaTime) override;
  void OnFrame(float deltaTime) override;

  // The impact-sound pacing shared by every ball.
  static double BallHitLaneAudioClipLastPlayedTime() { return laneHitPacer.LastPlayedTime; }
  static double BallHitRearCushionAudioClipLastPlayedTime() { return rearCushionHitPacer.LastPlayedTime; }
  static void ResetSoundPacing();  // tests

private:
  void OnContactBegin(const engine::ContactEvent& contact);
  void OnContactEnd(const engine::ContactEvent& contact);

  std::unique_ptr<engine::RigidBody> body;
  float weightInPounds;
  bool isOilMapChosen = false;
  const OilMap* activeOilMap = nullptr;
  engine::Vec3 prevVelocity;
  std::optional<ShotTracker> shotTracker;
  bool touchedPinSinceStep = false;

  static SoundPacer laneHitPacer;
  static SoundPacer rearCushionHitPacer;
};
