#include "lane/lane_shot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "lane/lane_world.h"
#include "lane/oil_friction.h"
#include "lane/shot_tracker.h"
#include "rules/bowl_limits.h"

namespace {

namespace geo = lane_geometry;
using engine::Vec3;

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const engine::Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The pins are at rest once none has moved more than RestDistance or turned more than
// RestDegrees for QuietSeconds (a pin balanced on the deck's edge may tremble on the spot).
constexpr float RestDistance = 0.005f;
constexpr float RestDegrees = 3;
constexpr float QuietSeconds = 0.5f;

struct PinPose {
  Vec3 Position;
  engine::Quat Rotation;
};

void TakePoses(const PinsManager& pins, std::vector<PinPose>& poses) {
  poses.clear();
  for (const Pin* pin : pins.Pins()) poses.push_back({pin->Body().Position(), pin->Body().Rotation()});
}

// True when no pin on the lane has moved or turned beyond the rest limits since the poses.
bool RackStayedPut(const PinsManager& pins, const std::vector<PinPose>& poses) {
  for (std::size_t i = 0; i < pins.Pins().size(); ++i) {
    const Pin& pin = *pins.Pins()[i];
    if (!pin.IsEnabled()) continue;
    if (engine::Distance(pin.Body().Position(), poses[i].Position) > RestDistance) return false;
    const engine::Quat& a = pin.Body().Rotation();
    const engine::Quat& b = poses[i].Rotation;
    float dot = std::min(1.0f, std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w));
    if (engine::Rad2Deg(2 * std::acos(dot)) > RestDegrees) return false;
  }
  return true;
}

// FNV-1a over the release's bytes: a seed that follows the release and nothing else.
std::uint32_t SeedFromRelease(const LaneRelease& release) {
  const float values[13] = {release.Position.x, release.Position.y, release.Position.z, release.Rotation.x,
                            release.Rotation.y, release.Rotation.z, release.Rotation.w, release.Velocity.x,
                            release.Velocity.y, release.Velocity.z, release.Torque.x,  release.Torque.y,
                            release.Torque.z};
  std::uint32_t hash = 2166136261u;
  for (float value : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 4; ++b) hash = (hash ^ ((bits >> (8 * b)) & 0xffu)) * 16777619u;
  }
  return hash;
}

struct PinWatch {
  bool Touched = false;  // by anything but the deck
};

}  // namespace

Vec3 SpinSettingAngularVelocity(float spinSetting) {
  float s = std::clamp(spinSetting, -MaxSpinDegrees, MaxSpinDegrees);
  float share = std::fabs(s) / MaxSpinDegrees;
  return {ForwardRollAtNoSpin - (ForwardRollAtNoSpin - ForwardRollAtMostSpin) * share, 0, SideSpinPerSpinDegree * s};
}

LaneRelease MakeRelease(const BowlerRelease& bowler) {
  engine::Quat aim = engine::Quat::Euler(0, bowler.AimDegrees, 0);
  Vec3 forward = aim.Rotate({0, 0, 1});
  Vec3 spin;
  if (bowler.RevRate) {
    float omega = *bowler.RevRate * 2 * engine::Pi / 60;
    float axis = engine::Deg2Rad(bowler.AxisRotationDegrees);
    spin = {omega * std::cos(axis), 0, omega * std::sin(axis)};
  } else {
    spin = SpinSettingAngularVelocity(bowler.SpinSetting);
  }
  LaneRelease release;
  // Just above the lane at the foul line, so the ball lands without starting inside it.
  release.Position = {bowler.StanceX, geo::BallRadius + 0.002f, 0};
  release.Rotation = aim;
  release.Velocity = forward * bowler.Speed;
  release.Torque = aim.Rotate(spin);
  return release;
}

LaneShotResult RunLaneShot(const LaneShotSetup& setup) {
  LaneShotResult result;

  engine::PhysicsWorld world;
  LaneWorldOptions options;
  options.PinCount = setup.PinCount;
  options.Ball.WeightInPounds = setup.BallWeightInPounds;
  if (setup.BallRadiusOfGyration) options.Ball.RadiusOfGyration = *setup.BallRadiusOfGyration;
  if (setup.BallRadiusOfGyrationDifferential) {
    options.Ball.RadiusOfGyrationDifferential = *setup.BallRadiusOfGyrationDifferential;
  }
  options.HasSweep = setup.WithSweep;
  if (setup.PinSpottingTolerance) options.PinSpottingTolerance = *setup.PinSpottingTolerance;
  auto lane = LaneWorld::Build(world, options);
  const geo::AlleyDimensions& alley = lane->Dimensions();
  Ball& ball = lane->GetBall();
  PinsManager& pins = lane->Pins();
  const float dt = setup.FixedStep;

  ball.Friction = GetBallFriction(setup.HookRating);
  ball.OilMapChoice.Type = setup.PinCount == 10 ? GameType::TenPin : GameType::HundredPin;
  ball.OilMapChoice.PreferredOilPatternIndex = setup.OilPatternIndex;
  ball.ChooseOilMap();

  pins.SeedSpotting(setup.PinSpottingSeed.value_or(SeedFromRelease(setup.Release)));
  if (setup.WithoutPins) {
    std::vector<int> all(static_cast<std::size_t>(pins.PinCount()));
    for (int i = 0; i < pins.PinCount(); ++i) all[static_cast<std::size_t>(i)] = i;
    pins.SetPinsForSpare(all);
  } else {
    pins.SetPinsForSpare(setup.DisabledPins);
  }

  // The rack was set long before the release in the game: let it settle and fall asleep first
  // (not counted in the shot's time).
  for (int step = 0; step < static_cast<int>(3 / dt); ++step) {
    bool asleep = true;
    for (const Pin* pin : pins.Pins()) asleep = asleep && (!pin->IsEnabled() || pin->Body().IsSleeping());
    if (asleep) break;
    lane->RunFixedStep(dt);
  }
  auto releaseStart = std::chrono::steady_clock::now();

  // The sweep is up while the ball rolls and drops half a second after the ball passes it, as
  // the game does.
  float sweepDropTime = -1;
  float time = 0;
  if (Sweep* sweep = lane->GetSweep()) sweep->SnapTo(SweepMode::Lifted);
  lane->GetSweepBallSensor().OnSweepBallSensored = [&] {
    if (sweepDropTime < 0) sweepDropTime = time + 0.5f;
  };

  // Who touched what.
  std::vector<PinWatch> watch(static_cast<std::size_t>(pins.PinCount()));
  for (std::size_t i = 0; i < pins.Pins().size(); ++i) {
    engine::RigidBody& body = pins.Pins()[i]->Body();
    auto own = body.OnContactBegin;
    body.OnContactBegin = [own, &watch, i, laneBody = &lane->LaneCollider()](const engine::ContactEvent& e) {
      if (own) own(e);
      if (e.OtherBody != laneBody) watch[i].Touched = true;
    };
  }
  bool pinContactThisStep = false;
  float lastPinContact = -1;
  {
    engine::RigidBody& body = ball.Body();
    auto own = body.OnContactBegin;
    body.OnContactBegin = [own, &pinContactThisStep](const engine::ContactEvent& e) {
      if (own) own(e);
      auto* other = e.OtherBody ? static_cast<engine::GameObject*>(e.OtherBody->UserData) : nullptr;
      if (dynamic_cast<Pin*>(other) != nullptr) pinContactThisStep = true;
    };
  }

  // Release.
  engine::RigidBody& ballBody = ball.Body();
  ballBody.SetKinematic(false);
  ballBody.ResetPose(setup.Release.Position, setup.Release.Rotation, setup.Release.Velocity);
  ballBody.AddAngularVelocityChange(setup.Release.Torque);
  ShotTracker tracker(alley, setup.LeftHanded, ballBody.Position(), ballBody.LinearVelocity(),
                      ballBody.AngularVelocity());

  float quietSince = -1;
  std::vector<PinPose> restPoses;

  while (time < setup.MaxSeconds) {
    pinContactThisStep = false;
    lane->RunFixedStep(dt);
    time += dt;
    if (sweepDropTime >= 0 && time >= sweepDropTime && lane->GetSweep()) {
      lane->GetSweep()->SetMode(SweepMode::Dropped);
    }
    Vec3 p = ballBody.Position();
    Vec3 v = ballBody.LinearVelocity();
    if (!IsFinite(p) || !IsFinite(v) || !IsFinite(ballBody.Rotation())) result.AnyNaN = true;
    tracker.Step(dt, p, v, ballBody.AngularVelocity(), pinContactThisStep);
    const bool atPins = tracker.ReachedPins();
    if (pinContactThisStep) lastPinContact = time;

    // The pins: soundness and rest.
    for (std::size_t i = 0; i < pins.Pins().size(); ++i) {
      const Pin& pin = *pins.Pins()[i];
      if (!pin.IsEnabled()) continue;
      const engine::RigidBody& body = pin.Body();
      Vec3 c = body.WorldCenterOfMass();
      Vec3 pv = body.LinearVelocity();
      Vec3 pw = body.AngularVelocity();
      if (!IsFinite(c) || !IsFinite(pv) || !IsFinite(pw) || !IsFinite(body.Rotation())) {
        result.AnyNaN = true;
        continue;
      }
      // Below the deck or the gutter floor, away from the pit's edge where a pin may hang down.
      if (c.z < alley.PitStartZ - 0.25f && c.y < -geo::GutterDepth - 0.02f) result.PinThroughLane = true;
      if (c.y < geo::PitFloorY - 0.05f) result.PinThroughLane = true;
      if (c.z >= geo::KickbackStartZ && c.y < geo::KickbackHeight &&
          std::fabs(c.x) > alley.AlleyHalfWidth + geo::KickbackThickness) {
        result.PinThroughKickback = true;
      }
    }

    // The ball is done in the pit, or once it has all but stopped (among the pins of a
    // hundred-pin deck it may creep on for a long while).
    bool ballDone = p.z > alley.PitStartZ || v.Length() < 0.1f || p.y < geo::PitFloorY;
    bool pinsCanRest = ballDone && (lastPinContact < 0 || time - lastPinContact >= QuietSeconds);
    if (!pinsCanRest) {
      quietSince = -1;
    } else if (quietSince < 0 || !RackStayedPut(pins, restPoses)) {
      quietSince = time;
      TakePoses(pins, restPoses);
    } else if (time - quietSince >= QuietSeconds) {
      result.PinsSettled = true;
      break;
    }
    if (setup.WithoutPins && atPins) break;
  }
  result.SimSeconds = time;
  if (result.PinsSettled && lastPinContact >= 0) result.SettleAfterLastContact = quietSince - lastPinContact;

  static_cast<ShotFigures&>(result) = tracker.Figures();
  result.Path.reserve(tracker.Path().size());
  for (const ShotTracker::Sample& sample : tracker.Path()) result.Path.push_back(sample.Position);

  if (!setup.WithoutPins) {
    result.Fallen = pins.GetFallenPinIndices();
    result.Strike = pins.IsAllPinsFallen();
    result.Split = pins.IsSplit(result.Fallen);
    for (int index : result.Fallen) {
      if (!watch[static_cast<std::size_t>(index)].Touched) result.UntouchedPinToppled = true;
    }
  }
  result.WallSeconds =
      std::chrono::duration<float>(std::chrono::steady_clock::now() - releaseStart).count();
  return result;
}

LaneShotSetup RandomLaneShot(engine::Random& random) {
  const geo::AlleyDimensions alley = geo::AlleyFor(10);
  BowlerRelease bowler;
  bowler.StanceX = alley.XAtBoard(random.Range(5.0f, 35.0f));
  bowler.AimDegrees = random.Range(-3.0f, 4.0f);
  bowler.Speed = random.Range(5.0f, 12.0f);
  bowler.SpinSetting = random.Range(-MaxSpinDegrees, MaxSpinDegrees);
  LaneShotSetup setup;
  setup.Release = MakeRelease(bowler);
  setup.HookRating = random.Range(1.0f, 10.0f);
  setup.OilPatternIndex = random.Range(0, OilMapCount);
  return setup;
}

std::optional<float> FindAimForBoard(const LaneShotSetup& setup, BowlerRelease bowler, float targetBoard) {
  LaneShotSetup probe = setup;
  probe.WithoutPins = true;
  auto boardFor = [&](float aim) {
    bowler.AimDegrees = aim;
    probe.Release = MakeRelease(bowler);
    return RunLaneShot(probe).BoardAtPins;
  };
  // The board at the pins changes steadily with the aim (down for a right-hander aiming further
  // right, up for a left-hander), so bisection finds the aim.
  float lo = -10, hi = 10;
  float errorLo = boardFor(lo) - targetBoard;
  float errorHi = boardFor(hi) - targetBoard;
  if (!(errorLo * errorHi <= 0)) return std::nullopt;
  for (int i = 0; i < 24; ++i) {
    float mid = 0.5f * (lo + hi);
    float errorMid = boardFor(mid) - targetBoard;
    if ((errorMid > 0) == (errorLo > 0)) {
      lo = mid;
      errorLo = errorMid;
    } else {
      hi = mid;
    }
  }
  return 0.5f * (lo + hi);
}
