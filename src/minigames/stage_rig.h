// A stage on the structure mini-game's alley without a scene: the physics world, the alley, the
// ball and the stage's pieces, stepped by hand. The solver, the stand-still check and the tests
// play balls on it; the scene builds the same alley and pieces (AngryBowlAlleyOptions).
#pragma once
#include <memory>
#include <vector>

#include "control/autoplay_bowler.h"
#include "control/bowl_attribute.h"
#include "control/bowl_camera.h"
#include "engine/physics/physics.h"
#include "lane/lane_world.h"
#include "minigames/stage.h"

namespace AngryBowl {

// The alley of the mini-game: the hundred-pin alley's wide deck with no rack and no sweep.
LaneWorldOptions AngryBowlAlleyOptions();
inline constexpr float AngryBowlCameraFieldOfView = 36;  // vertical, degrees
// The bowl controls' scene values in the mini-game: a wider stance than ten-pin, so the ball
// can reach pieces across the wide deck.
BowlCameraSettings AngryBowlBowlCameraSettings();
// Where the camera turns after a release: the middle of the deck.
engine::Vec3 AngryBowlTargetPosition();
// The hook rating the solver bowls with: the first ball's rating in new settings.
inline constexpr float SolverHookRating = 3.0f;
inline constexpr float FixedStep = 1.0f / 120.0f;
// A ball's time on the stage before the next is set up.
inline constexpr float BallTimeLimit = 10.0f;

// Every pose of a stage's moving pieces, pins first.
struct StageSnapshot {
  std::vector<Pose> Pins;
  std::vector<Pose> Blocks;
};

class StageRig {
public:
  explicit StageRig(const StageData& data, float hookRating = SolverHookRating);
  ~StageRig();

  engine::PhysicsWorld& World() { return world; }
  LaneWorld& Lane() { return *lane; }
  Stage& GetStage() { return *stage; }
  double SimSeconds() const { return world.SimulatedTime(); }

  // One fixed step of every object, then the physics.
  void Step();
  void RunSeconds(float seconds);
  // Bowls a release the bowl controls would make for shot (swung cleanly) and plays until every
  // piece rests or the ball's time is up; true when the stage is then cleared. The ball is taken
  // off the stage afterwards, as the next ball's set-up does.
  bool PlayBall(const AutoplayShot& shot, float maxSeconds = BallTimeLimit);
  bool PlayBall(const BowlAttribute& release, float maxSeconds = BallTimeLimit);
  // The release the controls make for shot.
  static BowlAttribute ReleaseFor(const AutoplayShot& shot);

  StageSnapshot Snapshot() const;
  // Puts every piece back where the snapshot has it, at rest.
  void Restore(const StageSnapshot& snapshot);
  // Largest distance any piece has moved from the snapshot (metres).
  float MaxDisplacementFrom(const StageSnapshot& snapshot) const;
  // True when no piece and not the ball moves faster than a settling speed.
  bool IsAtRest() const;
  // The pins still within 15° of upright.
  std::vector<int> StandingPins() const;

private:
  void ParkBall();

  engine::PhysicsWorld world;
  std::unique_ptr<LaneWorld> lane;
  std::unique_ptr<Stage> stage;
};

}  // namespace AngryBowl
