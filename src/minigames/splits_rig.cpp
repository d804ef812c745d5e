#include "minigames/splits_rig.h"

#include <algorithm>
#include <cmath>

#include "control/pocket_shot.h"
#include "lane/oil_friction.h"

namespace SplitsChallenge {
namespace {
using engine::Vec3;
namespace geo = lane_geometry;
constexpr Vec3 BallParkingSpot{0, -5, -10};
constexpr float PitSensorTop = 0.5f;
}  // namespace

Vec3 PitSensorCenter(const geo::AlleyDimensions& alley) {
  return {0, (geo::PitFloorY + PitSensorTop) / 2, (alley.PitStartZ + alley.RearCushionZ) / 2};
}

Vec3 PitSensorHalfExtents(const geo::AlleyDimensions& alley) {
  return {alley.AlleyHalfWidth, (PitSensorTop - geo::PitFloorY) / 2, (alley.RearCushionZ - alley.PitStartZ) / 2};
}

Vec3 SplitsTargetPosition() { return {0, 0, geo::HeadPinZ - 0.3f}; }

BowlCameraSettings SplitsBowlCameraSettings() {
  BowlCameraSettings settings;
  settings.Controls = DefaultBowlControlRegions(SplitsCameraFieldOfView);
  return settings;
}

LeaveRig::LeaveRig(const LeaveData& leave, int oilPatternIndex, float hookRating) {
  lane = LaneWorld::Build(world);
  Ball& ball = lane->GetBall();
  ball.OilMapChoice.Type = GameType::SplitsChallenge;
  ball.OilMapChoice.PreferredOilPatternIndex = oilPatternIndex;
  ball.ChooseOilMap();
  ball.Friction = GetBallFriction(hookRating);
  pitSensor = std::make_unique<BallSensor>(world, PitSensorCenter(lane->Dimensions()),
                                           PitSensorHalfExtents(lane->Dimensions()));
  pitSensor->BallCollider = &ball.Collider();
  pitSensor->OnBallSensored = [this] {
    if (pitTime < 0) pitTime = clock;
  };
  lane->GetSweepBallSensor().OnSweepBallSensored = [this] { sweepDropTime = clock + SweepDropDelaySeconds; };
  stage = std::make_unique<Stage>("Stage");
  const std::vector<int> indices = PinIndices(leave);
  const std::vector<Pin*>& pins = lane->Pins().Pins();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const bool inLeave = std::find(indices.begin(), indices.end(), static_cast<int>(i)) != indices.end();
    if (inLeave) stage->Pins.push_back(pins[i]);
    else pins[i]->SetEnabled(false);
  }
  stage->Initialize();
  ParkBall();
}

LeaveRig::~LeaveRig() {
  stage.reset();
  pitSensor.reset();
  lane.reset();
}

BowlAttribute LeaveRig::ReleaseFor(const AutoplayShot& shot) {
  return PredictSwingRelease(shot, SplitsBowlCameraSettings(), FixedStep);
}

void LeaveRig::ParkBall() {
  engine::RigidBody& ball = lane->GetBall().Body();
  ball.SetKinematic(true);
  ball.ResetPose(BallParkingSpot, {});
}

void LeaveRig::Step() {
  lane->RunFixedStep(FixedStep);
  clock += FixedStep;
}

void LeaveRig::Launch(const BowlAttribute& release) {
  stage->Reset();
  if (Sweep* sweep = lane->GetSweep()) sweep->SnapTo(SweepMode::Lifted);
  pitTime = -1;
  sweepDropTime = -1;
  clock = 0;
  engine::RigidBody& ball = lane->GetBall().Body();
  ball.SetKinematic(false);
  ball.ResetPose(release.Position, release.Rotation.Normalized(), release.Velocity);
  ball.AddAngularVelocityChange(release.Torque);
}

bool LeaveRig::PlayBall(const BowlAttribute& release) {
  Launch(release);
  bool converted = false;
  const int maxSteps = static_cast<int>((SafetyNetSeconds + JudgingSeconds) / FixedStep) + 2;
  for (int i = 0; i < maxSteps; ++i) {
    Step();
    if (sweepDropTime >= 0 && clock >= sweepDropTime) {
      if (Sweep* sweep = lane->GetSweep()) sweep->SetMode(SweepMode::Dropped);
      sweepDropTime = -1;
    }
    if (pitTime < 0 && clock >= SafetyNetSeconds) pitTime = clock;
    if (pitTime < 0) continue;
    if (stage->IsAllPinsFallen()) {
      converted = true;
      break;
    }
    if (clock - pitTime >= JudgingSeconds) break;
  }
  ParkBall();
  return converted;
}

std::optional<float> LeaveRig::BallLineX(const BowlAttribute& release, float z) {
  for (Pin* pin : stage->Pins) pin->SetEnabled(false);
  Launch(release);
  std::optional<float> x;
  const engine::RigidBody& ball = lane->GetBall().Body();
  Vec3 before = ball.Position();
  for (int i = 0; i < static_cast<int>(4.0f / FixedStep); ++i) {
    Step();
    const Vec3 now = ball.Position();
    if (now.z >= z) {
      const float t = now.z > before.z ? (z - before.z) / (now.z - before.z) : 1.0f;
      const float crossing = before.x + t * (now.x - before.x);
      if (std::fabs(crossing) < lane->Dimensions().LaneHalfWidth) x = crossing;  // on the lane, not in a gutter
      break;
    }
    before = now;
  }
  ParkBall();
  for (Pin* pin : stage->Pins) pin->SetEnabled(true);
  stage->Reset();
  return x;
}

}  // namespace SplitsChallenge
