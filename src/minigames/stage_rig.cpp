#include "minigames/stage_rig.h"

#include <algorithm>

#include "control/pocket_shot.h"
#include "lane/oil_friction.h"

namespace AngryBowl {
namespace {
using engine::Vec3;
// A piece slower than this (and turning slower than SettledTurn) has come to rest.
constexpr float SettledSpeed = 0.03f;   // m/s
constexpr float SettledTurn = 0.1f;     // rad/s
// Below the lane, out of everything's way, where a ball waits between balls.
constexpr Vec3 BallParkingSpot{0, -5, -10};

bool IsSettled(const engine::RigidBody& body) {
  if (!body.Enabled() || body.Type() != engine::BodyType::Dynamic || body.IsSleeping()) return true;
  return body.LinearVelocity().Length() < SettledSpeed && body.AngularVelocity().Length() < SettledTurn;
}
}  // namespace

LaneWorldOptions AngryBowlAlleyOptions() {
  LaneWorldOptions options;
  options.PinCount = 100;
  options.HasRack = false;
  options.HasSweep = false;
  options.HasPinsetter = false;
  return options;
}

BowlCameraSettings AngryBowlBowlCameraSettings() {
  BowlCameraSettings settings;
  // A narrower view than ten-pin's, so the structure 19 m away reads at a glance; the ball
  // still waits in the lower part of the screen, and the touch bands follow the view.
  settings.Controls = DefaultBowlControlRegions(AngryBowlCameraFieldOfView);
  settings.BallBowlPositionLeftBound = -0.9f;
  settings.BallBowlPositionRightBound = 0.9f;
  return settings;
}

Vec3 AngryBowlTargetPosition() { return {0, 0, lane_geometry::HeadPinZ + 0.9f}; }

StageRig::StageRig(const StageData& data, float hookRating) {
  lane = LaneWorld::Build(world, AngryBowlAlleyOptions());
  lane->GetBall().OilMapChoice.Type = GameType::AngryBowl;
  lane->GetBall().ChooseOilMap();
  lane->GetBall().Friction = GetBallFriction(hookRating);
  StageBuildOptions options;
  options.LaneCollider = &lane->LaneCollider();
  options.PitStartZ = lane->Dimensions().PitStartZ;
  stage = BuildStage(world, data, "Stage", options);
  stage->Initialize();
  ParkBall();
}

StageRig::~StageRig() {
  stage.reset();
  lane.reset();
}

void StageRig::ParkBall() {
  engine::RigidBody& ball = lane->GetBall().Body();
  ball.SetKinematic(true);
  ball.ResetPose(BallParkingSpot, {});
}

void StageRig::Step() {
  stage->Visit([](engine::GameObject& o) { o.OnFixedStep(FixedStep); });
  lane->RunFixedStep(FixedStep);
}

void StageRig::RunSeconds(float seconds) {
  const int steps = static_cast<int>(seconds / FixedStep + 0.5f);
  for (int i = 0; i < steps; ++i) Step();
}

BowlAttribute StageRig::ReleaseFor(const AutoplayShot& shot) {
  return PredictSwingRelease(shot, AngryBowlBowlCameraSettings(), FixedStep);
}

bool StageRig::PlayBall(const AutoplayShot& shot, float maxSeconds) { return PlayBall(ReleaseFor(shot), maxSeconds); }

bool StageRig::PlayBall(const BowlAttribute& release, float maxSeconds) {
  engine::RigidBody& ball = lane->GetBall().Body();
  ball.SetKinematic(false);
  ball.ResetPose(release.Position, release.Rotation.Normalized(), release.Velocity);
  ball.AddAngularVelocityChange(release.Torque);
  const int maxSteps = static_cast<int>(maxSeconds / FixedStep);
  // The ball needs a second or two to reach the deck; after that, stop once everything rests.
  const int earliestStop = static_cast<int>(1.0f / FixedStep);
  for (int i = 0; i < maxSteps; ++i) {
    Step();
    if (i > earliestStop && i % 12 == 0 && IsAtRest()) break;
    if (i > earliestStop && i % 12 == 0 && stage->IsAllPinsFallen()) break;
  }
  const bool cleared = stage->IsAllPinsFallen();
  ParkBall();
  return cleared;
}

StageSnapshot StageRig::Snapshot() const {
  StageSnapshot s;
  for (const Pin* pin : stage->Pins) s.Pins.push_back({pin->Body().Position(), pin->Body().Rotation()});
  for (const BuildingBlock* block : stage->BuildingBlocks) {
    s.Blocks.push_back({block->Body().Position(), block->Body().Rotation()});
  }
  return s;
}

void StageRig::Restore(const StageSnapshot& s) {
  for (std::size_t i = 0; i < stage->Pins.size() && i < s.Pins.size(); ++i) {
    stage->Pins[i]->Body().ResetPose(s.Pins[i].Position, s.Pins[i].Rotation);
  }
  for (std::size_t i = 0; i < stage->BuildingBlocks.size() && i < s.Blocks.size(); ++i) {
    if (engine::RigidBody* body = stage->BuildingBlocks[i]->MovingBody()) {
      body->ResetPose(s.Blocks[i].Position, s.Blocks[i].Rotation);
    }
  }
}

float StageRig::MaxDisplacementFrom(const StageSnapshot& s) const {
  float most = 0;
  for (std::size_t i = 0; i < stage->Pins.size() && i < s.Pins.size(); ++i) {
    most = std::max(most, (stage->Pins[i]->Body().Position() - s.Pins[i].Position).Length());
  }
  for (std::size_t i = 0; i < stage->BuildingBlocks.size() && i < s.Blocks.size(); ++i) {
    most = std::max(most, (stage->BuildingBlocks[i]->Body().Position() - s.Blocks[i].Position).Length());
  }
  return most;
}

bool StageRig::IsAtRest() const {
  const engine::RigidBody& ball = lane->GetBall().Body();
  if (!ball.IsKinematic() && ball.Position().y > -1 && !IsSettled(ball)) return false;
  for (const Pin* pin : stage->Pins) {
    if (!IsSettled(pin->Body())) return false;
  }
  for (const BuildingBlock* block : stage->BuildingBlocks) {
    if (!IsSettled(block->Body())) return false;
  }
  return true;
}

std::vector<int> StageRig::StandingPins() const {
  std::vector<int> standing;
  for (std::size_t i = 0; i < stage->Pins.size(); ++i) {
    if (UpTiltDegrees(stage->Pins[i]->Body().Rotation()) < PinDownTiltDegrees) standing.push_back(static_cast<int>(i));
  }
  return standing;
}

}  // namespace AngryBowl
