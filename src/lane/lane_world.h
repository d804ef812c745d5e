// The alley as a physics world: approach, lane, gutters, pin deck, kickbacks, pit with its rear
// cushion, masking unit, the sweep bar on its hinge, the pin rack, the ball and the two ball
// sensors, all with regulation dimensions (lane_geometry.h). The bowling scenes, the tools and
// the tests all build their alley here.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "lane/ball.h"
#include "lane/ball_sensor.h"
#include "lane/lane_geometry.h"
#include "lane/pins_manager.h"
#include "lane/sweep.h"

struct LaneWorldOptions {
  int PinCount = 10;
  // Spacing of the rack; 0 picks the usual one (1 for ten pins, HundredPinRackScale for more).
  float PinsRackScale = 0;
  PinSettings Pin;
  BallSettings Ball;
  bool HasSweep = true;
  // Without a rack the alley keeps the size PinCount gives it but no pins stand on the deck
  // (the structure mini-game places its own).
  bool HasRack = true;
  // The masking unit and the pinsetter's frame over the deck; without them the deck is open to
  // the ceiling (tall structures stand there).
  bool HasPinsetter = true;
  float PinSpottingTolerance = lane_geometry::PinSpottingTolerance;  // metres
  // Sounds of the ball and the pins; absent means silent. Clips left empty in Pin and Ball are
  // the lane's own (LaneSoundClips); the roll source should loop LaneSoundClips::BallRoll.
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  engine::LoopingAudioSource* BallRollAudioSource = nullptr;
};

// Resource names of the lane's sounds (WAV files among the packaged resources).
struct LaneSoundClips {
  static constexpr const char* BallHitLane = "sounds/ball_hit_lane.wav";
  static constexpr const char* BallHitRearCushion = "sounds/ball_hit_rear_cushion.wav";
  static constexpr const char* BallRoll = "sounds/ball_roll_loop.wav";
  static constexpr int HitSinglePinCount = 8;
  static constexpr int HitLaneCount = 4;
  // The pin-on-pin clatters "sounds/pin_hit_0.wav" … "_7", then the pin-on-lane knocks
  // "sounds/pin_hit_lane_0.wav" … "_3"; the rack cycles through them in order.
  static std::vector<engine::AudioClip> HitSinglePin();
};

class LaneWorld : public engine::GameObject {
public:
  // The alley in world; the world must outlive it.
  static std::unique_ptr<LaneWorld> Build(engine::PhysicsWorld& world, const LaneWorldOptions& options = {});
  ~LaneWorld() override;

  engine::PhysicsWorld& World() const { return *world; }
  const lane_geometry::AlleyDimensions& Dimensions() const { return dimensions; }

  PinsManager& Pins() const { return *pins; }
  Ball& GetBall() const { return *ball; }
  Sweep* GetSweep() const { return sweep; }  // null when built without one
  BallSensor& GetBallSensor() const { return *ballSensor; }
  SweepBallSensor& GetSweepBallSensor() const { return *sweepBallSensor; }

  // The static parts, by what they are.
  const engine::RigidBody& LaneCollider() const { return *lane; }
  const engine::RigidBody& LeftGutterCollider() const { return *leftGutter; }
  const engine::RigidBody& RightGutterCollider() const { return *rightGutter; }
  const engine::RigidBody& PitFloorCollider() const { return *pitFloor; }
  const engine::RigidBody& RearCushionCollider() const { return *rearCushion; }
  const engine::RigidBody& LeftKickbackCollider() const { return *leftKickback; }
  const engine::RigidBody& RightKickbackCollider() const { return *rightKickback; }

  // The player's effects-sounds setting for the ball and every pin.
  void SetEffectsSoundsEnabled(const std::function<bool()>& isEnabled);

  // One fixed step without a scene (tools, tests, benchmarks): every object's fixed-step work,
  // then the physics step with its events. In a scene the main loop does both.
  void RunFixedStep(float fixedDeltaTime);

private:
  LaneWorld(engine::PhysicsWorld& world, const lane_geometry::AlleyDimensions& dimensions);
  engine::RigidBody& AddStatic(const char* name, std::unique_ptr<engine::Shape> shape,
                               const engine::Vec3& position, const engine::PhysicsMaterial& material);

  engine::PhysicsWorld* world;
  lane_geometry::AlleyDimensions dimensions;
  std::vector<std::unique_ptr<engine::RigidBody>> statics;
  engine::RigidBody* lane = nullptr;
  engine::RigidBody* leftGutter = nullptr;
  engine::RigidBody* rightGutter = nullptr;
  engine::RigidBody* pitFloor = nullptr;
  engine::RigidBody* rearCushion = nullptr;
  engine::RigidBody* leftKickback = nullptr;
  engine::RigidBody* rightKickback = nullptr;
  // Children of this object.
  PinsManager* pins = nullptr;
  Ball* ball = nullptr;
  Sweep* sweep = nullptr;
  BallSensor* ballSensor = nullptr;
  SweepBallSensor* sweepBallSensor = nullptr;
};
