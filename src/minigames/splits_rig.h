// A leave of the split-conversion mini-game on the ten-pin alley without a scene: the alley with
// its sweep, the pit sensor, the ball on the player's oil pattern, and only the leave's pins on
// the deck, stepped by hand. A ball is judged as the scene judges it: from the pit sensor (or
// the 10-s safety net) for 3.5 s, the sweep dropped 0.5 s after the ball reaches it. The solver,
// the tests and the headless bowler play balls on it.
#pragma once
#include <memory>
#include <optional>

#include "control/autoplay_bowler.h"
#include "control/bowl_attribute.h"
#include "control/bowl_camera.h"
#include "engine/physics/physics.h"
#include "lane/ball_sensor.h"
#include "lane/lane_world.h"
#include "minigames/splits_stage.h"

namespace SplitsChallenge {

// The pit sensor and the sweep sensor report the ball to the controller.
using BallSensor = ::BallSensor;
using SweepBallSensor = ::SweepBallSensor;

// The flow's timings.
inline constexpr float SafetyNetSeconds = 10;    // a ball that never reaches the pit
inline constexpr float JudgingSeconds = 3.5f;    // how long the leave is watched after the pit
inline constexpr float SweepDropDelaySeconds = 0.5f;
inline constexpr float FixedStep = 1.0f / 120.0f;
// The hook rating the solver bowls with: the first ball's rating in new settings.
inline constexpr float SolverHookRating = 3.0f;

// The pit sensor: the whole pit from its front edge to the rear cushion, floor to a little
// above the deck, so a ball off the deck or out of a gutter enters it.
engine::Vec3 PitSensorCenter(const lane_geometry::AlleyDimensions& alley);
engine::Vec3 PitSensorHalfExtents(const lane_geometry::AlleyDimensions& alley);
// Where the camera turns after a release: just in front of the head pin.
engine::Vec3 SplitsTargetPosition();
// The bowl camera's view in this game, vertical degrees: narrower than ten-pin's, so the leave
// 18 m away stands out (its back pin over 40 px tall on a 720 × 1280 portrait screen).
inline constexpr float SplitsCameraFieldOfView = 30;
// The ten-pin alley's controls, their touch bands following the narrower view.
BowlCameraSettings SplitsBowlCameraSettings();

class LeaveRig {
public:
  explicit LeaveRig(const LeaveData& leave, int oilPatternIndex = 0, float hookRating = SolverHookRating);
  ~LeaveRig();

  LaneWorld& Lane() { return *lane; }
  Stage& GetStage() { return *stage; }

  // Bowls a release and plays it out as the scene judges it; true when the leave is converted.
  // The leave is rebuilt and the sweep lifted first.
  bool PlayBall(const BowlAttribute& release);
  bool PlayBall(const AutoplayShot& shot) { return PlayBall(ReleaseFor(shot)); }
  // The x at which a release's ball crosses z with no pins on the deck (nullopt: it never gets
  // there, in a gutter or stopped).
  std::optional<float> BallLineX(const BowlAttribute& release, float z);
  static BowlAttribute ReleaseFor(const AutoplayShot& shot);

private:
  void Step();
  void Launch(const BowlAttribute& release);
  void ParkBall();

  engine::PhysicsWorld world;
  std::unique_ptr<LaneWorld> lane;
  std::unique_ptr<BallSensor> pitSensor;
  std::unique_ptr<Stage> stage;
  double clock = 0;
  double pitTime = -1;
  double sweepDropTime = -1;
};

}  // namespace SplitsChallenge
