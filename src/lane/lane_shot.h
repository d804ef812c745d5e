// One release on a fresh lane, simulated until the pins rest, with the figures bowlers judge a
// shot by (speed, boards, breakpoint, entry angle) and checks that the physics stayed sound.
// Used by sixtyfeet-tool lane shot, the benchmarks and the tests.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"
#include "lane/shot_tracker.h"

// The ball's state at release (what the bowl controls record): position, rotation, velocity and
// the spin added as an instant change of angular velocity (rad/s, world axes).
struct LaneRelease {
  engine::Vec3 Position;
  engine::Quat Rotation;
  engine::Vec3 Velocity;
  engine::Vec3 Torque;
};

// A release described as a bowler would: stance, aim, speed and spin.
struct BowlerRelease {
  float StanceX = 0;      // ball's x at the foul line, metres
  float AimDegrees = 0;   // yaw of the aim, positive towards +x (the right)
  float Speed = 8.5f;     // m/s
  // The bowl controls' spin setting in degrees (−45 … 45): z spin 0.8 × s rad/s about the
  // direction of the aim, forward roll 20 − 15 × min(|s| / 45, 1) rad/s about the aim's x axis.
  // Positive hooks to the left (a right-hander's ball).
  float SpinSetting = 0;
  // Instead of the spin setting: a rev rate (rpm) about an axis turned AxisRotationDegrees from
  // the pure forward roll towards the direction of travel (positive hooks left).
  std::optional<float> RevRate;
  float AxisRotationDegrees = 0;
};

LaneRelease MakeRelease(const BowlerRelease& bowler);
// The angular-velocity change of the bowl controls' spin setting, in the aim's axes.
engine::Vec3 SpinSettingAngularVelocity(float spinSetting);

struct LaneShotSetup {
  int PinCount = 10;
  int OilPatternIndex = 0;
  float HookRating = 8;          // turned into the ball's friction by GetBallFriction
  float BallWeightInPounds = 15;
  // The ball's radius of gyration and its differential (metres); unset, the ball's own.
  std::optional<float> BallRadiusOfGyration;
  std::optional<float> BallRadiusOfGyrationDifferential;
  LaneRelease Release;
  bool LeftHanded = false;       // boards counted from the left gutter
  // Pins left out of the rack (already down), e.g. to try a spare.
  std::vector<int> DisabledPins;
  // Leave the pins off the lane (for measuring the ball's path alone).
  bool WithoutPins = false;
  // The sweep bar lifted over the deck, dropping half a second after the ball passes it.
  bool WithSweep = true;
  // Seed of the pinsetter's small misses when it sets the pins; unset, one drawn from the release,
  // so different releases meet slightly different racks and the same release the same rack.
  std::optional<std::uint32_t> PinSpottingSeed;
  // The pinsetter's tolerance in metres; unset, the rack's own.
  std::optional<float> PinSpottingTolerance;
  float FixedStep = 1.0f / 120.0f;
  float MaxSeconds = 20;
};

// The tracked figures of the ball, then what became of the pins and of the simulation.
struct LaneShotResult : ShotFigures {
  std::vector<int> Fallen;
  // The ball's positions from the release to the pins, one a physics step.
  std::vector<engine::Vec3> Path;
  bool Strike = false;
  bool Split = false;
  float SimSeconds = 0;   // from the release until the pins rest
  float WallSeconds = 0;  // the same stretch in real time

  // Soundness of the simulation.
  bool AnyNaN = false;
  bool PinThroughLane = false;      // a pin below the deck or the gutter floor
  bool PinThroughKickback = false;  // a pin outside the kickbacks
  bool UntouchedPinToppled = false; // a pin fell that nothing but the deck touched
  bool PinsSettled = false;         // every pin at rest or asleep at the end
  float SettleAfterLastContact = 0; // s from the ball's last pin contact to the pins at rest
};

LaneShotResult RunLaneShot(const LaneShotSetup& setup);

// A release a player might make, drawn at random: any stance, aim, speed from 5 to 12 m/s, spin
// setting, hook rating and oil pattern (gutter balls included). For soundness runs.
LaneShotSetup RandomLaneShot(engine::Random& random);

// The aim (degrees) that brings the bowler's release to targetBoard at the head pin's row, found
// by bisection over shots on the empty lane; nothing when no aim within ±10° reaches it.
std::optional<float> FindAimForBoard(const LaneShotSetup& setup, BowlerRelease bowler, float targetBoard);
