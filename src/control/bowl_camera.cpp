#include "control/bowl_camera.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "control/rotation_helpers.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "lane/ball.h"
#include "lane/pins_manager.h"
#include "rules/bowl_limits.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {
bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

BowlControlRegion Band(float top, float bottom, float xFrom, float xTo, float tanHalfFov) {
  namespace sv = BowlCameraSceneValues;
  float d = sv::ControlPlaneDistance;
  float yTop = (1 - 2 * top) * tanHalfFov * d;
  float yBottom = (1 - 2 * bottom) * tanHalfFov * d;
  return {{(xFrom + xTo) / 2, (yTop + yBottom) / 2, d},
          {std::fabs(xTo - xFrom) / 2, std::fabs(yTop - yBottom) / 2, sv::ControlHalfDepth}};
}

std::unique_ptr<engine::RigidBody> MakeControlBody(engine::PhysicsWorld& world, const char* name,
                                                   const BowlControlRegion& region) {
  engine::RigidBodyDef def;
  def.Name = name;
  def.Type = engine::BodyType::Kinematic;
  def.BodyShape = engine::Shape::Box(region.HalfExtents);
  def.BodyShape->Name = name;
  // Only ray-tested: never part of the simulated world's collisions.
  def.CollisionEnabled = false;
  return std::make_unique<engine::RigidBody>(world, std::move(def));
}
}  // namespace

BowlControlRegions DefaultBowlControlRegions(float cameraFieldOfView) {
  namespace sv = BowlCameraSceneValues;
  float t = std::tan(engine::Deg2Rad(cameraFieldOfView) * 0.5f);
  float reach = sv::ControlHalfReach;
  float inner = sv::SpinControlInnerEdge;
  return {
      Band(sv::DirectionControlTop, sv::DirectionControlBottom, -reach, reach, t),
      Band(sv::PositionControlTop, sv::PositionControlBottom, -reach, reach, t),
      Band(sv::SpinControlTop, sv::SpinControlBottom, -reach, -inner, t),
      Band(sv::SpinControlTop, sv::SpinControlBottom, inner, reach, t),
  };
}

BowlCamera::BowlCamera(BowlCameraHost& sceneManager, PinsManager& pinsManager_, engine::Camera& camera_,
                       engine::PhysicsWorld& world_, Ball& ball_, const BowlCameraSettings& settings)
    : BowlCamera(sceneManager, engine::Vec3{}, camera_, world_, ball_, settings) {
  pinsManager = &pinsManager_;
}

BowlCamera::BowlCamera(BowlCameraHost& sceneManager, const Vec3& headingTarget_, engine::Camera& camera_,
                       engine::PhysicsWorld& world_, Ball& ball_, const BowlCameraSettings& settings)
    : engine::GameObject("BowlCamera"),
      CameraHeight(settings.CameraHeight),
      CameraDistance(settings.CameraDistance),
      CameraLookHeight(settings.CameraLookHeight),
      BallBowlPosition(settings.BallBowlPosition),
      BallBowlPositionLeftBound(settings.BallBowlPositionLeftBound),
      BallBowlPositionRightBound(settings.BallBowlPositionRightBound),
      BallBowlRotation(settings.BallBowlRotation),
      BallBowlAngularVelocity(settings.BallBowlAngularVelocity),
      SceneManager(&sceneManager),
      pinsManager(nullptr),
      headingTarget(headingTarget_),
      camera(&camera_),
      world(&world_),
      ball(&ball_),
      ballBody(&ball_.Body()),
      controlRegions(settings.Controls) {
  if (BallBowlPositionLeftBound > BallBowlPositionRightBound) {
    engine::LogError("The stance bounds were given the wrong way round; they are swapped.");
    std::swap(BallBowlPositionLeftBound, BallBowlPositionRightBound);
  }
  controlBodies[0] = MakeControlBody(*world, "DirectionControl", controlRegions.Direction);
  controlBodies[1] = MakeControlBody(*world, "PositionControl", controlRegions.Position);
  controlBodies[2] = MakeControlBody(*world, "LeftSpinControl", controlRegions.LeftSpin);
  controlBodies[3] = MakeControlBody(*world, "RightSpinControl", controlRegions.RightSpin);

  // Fingers put down before these controls existed (on the menu that started the game) are
  // not theirs.
  for (const engine::TouchTrack& track : engine::Input::TouchTracks()) heldTrackId = std::max(heldTrackId, track.Id);

  origBallBowlPosition = BallBowlPosition;
  origBallBowlRotation = BallBowlRotation;
  origCameraFieldOfView = camera->FieldOfView;
  origCameraLookHeight = CameraLookHeight;
  SyncCameraWithBallBowlTransformation();
}

BowlCamera::~BowlCamera() = default;

const engine::Shape& BowlCamera::BallCollider() const { return ball->Collider(); }

Vec3 BowlCamera::HeadingTarget() const {
  return pinsManager != nullptr ? pinsManager->Pin1Position() : headingTarget;
}

Quat BowlCamera::AimRotation() const { return EulerRotation(BallBowlRotation); }

Quat BowlCamera::SwingRotation(float ballZ) const {
  return EulerRotation({BallBowlRotation.x + ReleasePitchDegrees(ballZ), BallBowlRotation.y,
                        BallBowlRotation.z + ballBowlPenaltySpin});
}

Vec2 BowlCamera::ToControlPoint(const Vec2& touchPoint) const {
  return {touchPoint.x, static_cast<float>(engine::Input::ScreenHeight()) - touchPoint.y};
}

// ---- touch handling, every physics step ----

void BowlCamera::OnFixedStep(float fixedDeltaTime) {
  if (!SceneManager->IsCurrentPlayerHuman() || SceneManager->IsPaused()) return;
  fixedStep = fixedDeltaTime;
  isStepTargetPushed = false;
  HandleTouch();
  HandleBall(fixedDeltaTime);
}

void BowlCamera::HandleTouch() {
  // The swing has been let go and finishes on its own; a new finger waits for it.
  if (isFollowingThrough) return;
  // Each step reads the finger as it stood at the step's own time, so a flick drawn within one
  // slow frame still moves the ball step by step, as it was drawn.
  const double stepTime = engine::Input::StepTime();
  const auto& tracks = engine::Input::TouchTracks();
  const bool isHeldTrackKept =
      std::any_of(tracks.begin(), tracks.end(), [&](const engine::TouchTrack& t) { return t.Id == heldTrackId; });
  if (isTouchHeld && !isHeldTrackKept) {
    // Gone from the input's memory while no step ran: it counts as lifted where it was.
    isTouchHeld = false;
    OnTouchLifted();
    if (isFollowingThrough) return;
  }
  for (const engine::TouchTrack& track : tracks) {
    if (track.Id < heldTrackId || (track.Id == heldTrackId && !isTouchHeld)) continue;  // already handled
    // A window's events come a frame's worth at a time, so the newest one a step can see may be
    // up to an event interval old: read the finger that far behind, between two real samples,
    // and a stroke moves the ball the same way at any event or frame rate (and a lift at the
    // foul line lets go on the same step).
    const double now = track.IsTimed ? stepTime - TimedTouchReadDelaySeconds : stepTime;
    if (track.Down().Time > now) return;  // this finger is not down yet at this step
    if (track.Id != heldTrackId) {
      heldTrackId = track.Id;
      // Taken away by the system before any step saw it: nothing happened.
      if (track.IsCanceled && track.IsEndedBy(now)) continue;
      isTouchHeld = true;
      OnTouchDown(ToControlPoint(track.Down().Position));
    }
    if (!track.IsEndedBy(now)) {
      OnTouchMoved(ToControlPoint(track.PositionAt(now)));
      return;
    }
    isTouchHeld = false;
    // The system took the finger away: nothing is released and the mode stays.
    if (track.IsCanceled) continue;
    const Vec2 point = ToControlPoint(track.Last().Position);
    // The finger's last move may come with the lift: it still counts, for a setting as for the
    // swing.
    if (controlMode != BowlCameraControlMode::None && (point.x != prevTouchPosition.x || point.y != prevTouchPosition.y)) {
      OnTouchMoved(point);
    }
    prevTouchPosition = point;
    // An untimed finger is taken as standing where its newest event put it at every step after:
    // so was its lift.
    OnTouchLifted(FingerSwingVelocity(track), track.IsTimed ? std::max(0.0, now - track.Last().Time) : 0.0);
    if (isFollowingThrough) return;
  }
}

std::optional<Vec3> BowlCamera::FingerSwingVelocity(const engine::TouchTrack& track) const {
  // Over the finger's own last moments rather than the queued targets: a frame's touch repeated
  // over its steps makes the queue's pace lurch by a step's share, and the queue reaches back
  // into the backswing of a short push.
  constexpr double PaceSeconds = 0.05;
  const double end = track.Last().Time;
  const double start = std::max(end - PaceSeconds, track.Down().Time);
  if (end - start < 0.5 * PaceSeconds) return std::nullopt;
  const float pushedPixels = track.PositionAt(start).y - track.Last().Position.y;  // up the screen
  const float h = DragScreenFor(static_cast<float>(engine::Input::ScreenWidth()),
                                static_cast<float>(engine::Input::ScreenHeight()))
                      .Height;
  const float metresPerSecond = pushedPixels / h * SwingMetresPerScreenHeight / static_cast<float>(end - start);
  return AimRotation().Rotate({0, 0, 1}) * metresPerSecond;
}

BowlCameraControlMode BowlCamera::ControlModeAt(const Vec2& touchPoint) const {
  engine::Ray ray = camera->ScreenPointToRay(touchPoint.x, touchPoint.y,
                                             static_cast<float>(engine::Input::ScreenWidth()),
                                             static_cast<float>(engine::Input::ScreenHeight()));
  auto hits = [&](const engine::Shape& shape) {
    return world->RayTest(shape, ray.Origin, ray.Direction, ControlRayLength).has_value();
  };
  if (hits(BallCollider())) return BowlCameraControlMode::Bowl;
  if (hits(DirectionControlCollider())) return BowlCameraControlMode::Direction;
  if (hits(PositionControlCollider())) return BowlCameraControlMode::Position;
  if (hits(LeftSpinControlCollider())) return BowlCameraControlMode::LeftSpin;
  if (hits(RightSpinControlCollider())) return BowlCameraControlMode::RightSpin;
  return BowlCameraControlMode::None;
}

void BowlCamera::OnTouchDown(const Vec2& point) {
  if (isBowled) return;
  touchDownPosition = point;
  prevTouchPosition = point;
  Vec2 screenPoint{point.x, static_cast<float>(engine::Input::ScreenHeight()) - point.y};
  controlMode = ControlModeAt(screenPoint);
  if (controlMode == BowlCameraControlMode::Bowl) {
    ballBowlMovePositions.Clear();
    ballBowlPenaltySpin = 0;
    lastSwingTarget = BallBowlPosition;
  }
}

void BowlCamera::OnTouchMoved(const Vec2& point) {
  const DragScreenSize drag = DragScreenFor(static_cast<float>(engine::Input::ScreenWidth()),
                                            static_cast<float>(engine::Input::ScreenHeight()));
  const float w = drag.Width;
  const float h = drag.Height;
  Vec2 d = point - prevTouchPosition;
  if (d.x != 0 || d.y != 0) {
    switch (controlMode) {
      case BowlCameraControlMode::Position:
        BallBowlPosition.x = engine::Clamp(BallBowlPosition.x + d.x / w * StanceMetresPerScreenWidth,
                                           BallBowlPositionLeftBound, BallBowlPositionRightBound);
        break;
      case BowlCameraControlMode::Direction:
        BallBowlRotation.y = engine::Clamp(BallBowlRotation.y + d.x / w * AimDegreesPerScreenWidth, -MaxAimDegrees,
                                           MaxAimDegrees);
        break;
      case BowlCameraControlMode::LeftSpin:
        BallBowlRotation.z = engine::Clamp(BallBowlRotation.z - HandSign() * d.y / h * SpinDegreesPerScreenHeight,
                                           -MaxSpinDegrees, MaxSpinDegrees);
        break;
      case BowlCameraControlMode::RightSpin:
        BallBowlRotation.z = engine::Clamp(BallBowlRotation.z + HandSign() * d.y / h * SpinDegreesPerScreenHeight,
                                           -MaxSpinDegrees, MaxSpinDegrees);
        break;
      case BowlCameraControlMode::Bowl:
        ballBowlPenaltySpin = HandSign() * (touchDownPosition.x - point.x) / w * DriftSpinDegreesPerScreenWidth;
        break;
      case BowlCameraControlMode::None:
        break;
    }
  }
  if (controlMode == BowlCameraControlMode::Bowl) {
    // Pulling the finger down puts the target behind the stance, pushing it up ahead.
    float k = (touchDownPosition.y - point.y) / h * SwingMetresPerScreenHeight;
    Vec3 backward = AimRotation().Rotate({0, 0, -1});
    lastSwingTarget = BallBowlPosition + backward * k;
    ballBowlMovePositions.Push(lastSwingTarget);
    isStepTargetPushed = true;
  }
  prevTouchPosition = point;
}

void BowlCamera::OnTouchLifted(std::optional<Vec3> fingerSwingVelocity, double secondsSinceLift) {
  if (controlMode == BowlCameraControlMode::Bowl && !isBowled) {
    Vec3 p = ballBody->Position();
    Vec3 v = ballBody->LinearVelocity();
    Vec3 fingerVelocity = fingerSwingVelocity ? *fingerSwingVelocity : SwingTargetVelocity();
    // A ball still catching up with a faster finger is not let go at its own lower speed.
    const bool isBallCatchingUp = fingerVelocity.z > v.z + 1.0f;
    if (p.z > -0.5f && v.z > 0 && v.SquaredLength() >= MinReleaseSpeed * MinReleaseSpeed && !isBallCatchingUp) {
      Bowl();
    } else if (!ballBowlMovePositions.Empty() &&
               (lastSwingTarget.z > 0 ||
                (fingerVelocity.z > 0 && fingerVelocity.SquaredLength() >= MinReleaseSpeed * MinReleaseSpeed))) {
      // The finger ended past the foul line, or left the ball moving forward at a throw's
      // speed: the player meant to throw. The ball lags the finger, so the swing carries on as
      // if the finger went on at its own pace, and the ball is released at the line (HandleBall).
      isFollowingThrough = true;
      followThroughSeconds = 0;
      followThroughVelocity = fingerVelocity.z > 0 ? fingerVelocity : Vec3{};
      // The finger lifted between two steps: this step's target is where it would be by now,
      // and the swing goes on from there without a jump or a step's target twice.
      lastSwingTarget = lastSwingTarget + followThroughVelocity * static_cast<float>(secondsSinceLift);
      if (isStepTargetPushed) {
        ballBowlMovePositions.ReplaceNewest(lastSwingTarget);
      } else {
        ballBowlMovePositions.Push(lastSwingTarget);
        isStepTargetPushed = true;
      }
      return;
    } else {
      // Ahead of the stance and still going forward: a push, too slow. Anything else never
      // took the ball up the lane.
      const bool isPushed = !ballBowlMovePositions.Empty() && lastSwingTarget.z > BallBowlPosition.z + 0.02f &&
                            fingerVelocity.z > 0;
      DropSwing(isPushed ? SwingDropReason::TooSlow : SwingDropReason::NotForward);
      return;
    }
  }
  controlMode = BowlCameraControlMode::None;
}

Vec3 BowlCamera::SwingTargetVelocity() const {
  // The queue holds one target a physics step: its ends give the finger's pace over the last
  // few frames, steady even when a frame brings no move.
  const auto& points = ballBowlMovePositions.Points();
  if (points.size() < 2 || fixedStep <= 0) return {};
  return (points.back() - points.front()) / (static_cast<float>(points.size() - 1) * fixedStep);
}

void BowlCamera::DropSwing(SwingDropReason reason) {
  isFollowingThrough = false;
  controlMode = BowlCameraControlMode::None;
  SceneManager->OnSwingDropped(reason);
}

void BowlCamera::HandleBall(float fixedDeltaTime) {
  if (isBowled) return;
  if (controlMode != BowlCameraControlMode::Bowl) {
    // The ball waits at the stance; an aborted swing snaps back there.
    ballBody->SetKinematic(true);
    ballBody->SetPose(BallBowlPosition, AimRotation());
    return;
  }
  if (isFollowingThrough) {
    // As if the finger went on at the pace it had when it lifted.
    followThroughSeconds += fixedDeltaTime;
    if (followThroughSeconds > MaxFollowThroughSeconds) {
      DropSwing(SwingDropReason::TooSlow);
      ballBody->SetKinematic(true);
      ballBody->SetPose(BallBowlPosition, AimRotation());
      return;
    }
    if (!isStepTargetPushed) {
      lastSwingTarget = lastSwingTarget + followThroughVelocity * fixedDeltaTime;
      ballBowlMovePositions.Push(lastSwingTarget);
    }
  }
  if (ballBowlMovePositions.Empty()) return;
  ballBody->SetKinematic(false);
  Vec3 p = ballBody->Position();
  float dt = fixedDeltaTime > 0 ? fixedDeltaTime : 1.0f / 120.0f;
  // Half the gap to the mean of the queued targets per step.
  ballBody->SetLinearVelocity((ballBowlMovePositions.Mean() - p) / dt * 0.5f);
  ballBody->SetPose(p, SwingRotation(p.z));
  if (p.z > 0) {
    Bowl();
    isFollowingThrough = false;
    controlMode = BowlCameraControlMode::None;
  }
}

// ---- releases ----

void BowlCamera::Bowl() {
  if (isBowled) return;
  Vec3 p = ballBody->Position();
  const bool isRecorded = pinsManager != nullptr;
  if (isRecorded) RecordedPosition = p;

  Quat aim = AimRotation();
  Vec3 v = ClampSwingReleaseVelocity(ballBody->LinearVelocity(), aim.Rotate({0, 0, 1}));
  if (isRecorded) RecordedVelocity = v;
  isBowled = true;
  ballBody->SetKinematic(false);
  ballBody->SetLinearVelocity(v);

  Quat rotation = SwingRotation(p.z);
  ballBody->SetPose(p, rotation);
  if (isRecorded) RecordedRotation = rotation;

  ballBody->SetAngularVelocity({});
  Vec3 spin = ReleaseSpinInAimAxes(BallBowlRotation.z + ballBowlPenaltySpin, BallBowlAngularVelocity.y);
  BallBowlAngularVelocity = spin;
  Vec3 torque = aim.Rotate(spin);
  ballBody->AddAngularVelocityChange(torque);
  if (isRecorded) RecordedTorque = torque;

  ballBowlPenaltySpin = 0;
  if (isRecorded && SceneManager->IsOnlineVersus()) SceneManager->SendOnlineVersusBowlNotifyMessage(RecordedBowlAttribute());
  SceneManager->OnBallBowled();
}

void BowlCamera::Bowl(const Vec3& positionIn, const Quat& rotationIn, const Vec3& velocityIn,
                      const Vec3& torqueIn) {
  if (isBowled) return;
  Vec3 position = positionIn;
  Quat rotation = rotationIn;
  Vec3 velocity = velocityIn;
  Vec3 torque = torqueIn;
  // A release from outside (an AI table, the other device) with broken numbers still ends the
  // turn: the broken parts are replaced by the stance, no turn, no speed and no spin.
  if (!IsFinite(position) || !IsFinite(rotation) || !IsFinite(velocity) || !IsFinite(torque)) {
    engine::LogError("A release with a value that is not a number was given; the broken values are replaced.");
    if (!IsFinite(position)) position = BallBowlPosition;
    if (!IsFinite(rotation)) rotation = Quat{};
    if (!IsFinite(velocity)) velocity = Vec3{};
    if (!IsFinite(torque)) torque = Vec3{};
  }
  rotation = rotation.Normalized();
  velocity = ClampGivenReleaseVelocity(velocity);
  ballBody->SetKinematic(false);
  ballBody->SetPose(position, rotation);
  ballBody->SetLinearVelocity(velocity);
  ballBody->AddAngularVelocityChange(torque);
  isBowled = true;
  SceneManager->OnBallBowled();
}

void BowlCamera::SetLeftHanded(bool leftHanded) {
  if (leftHanded == isLeftHanded) return;
  isLeftHanded = leftHanded;
  // The stance mirrored across the lane's middle; the aim's yaw and spin mirror with it.
  origBallBowlPosition.x = -origBallBowlPosition.x;
  origBallBowlRotation.y = -origBallBowlRotation.y;
  origBallBowlRotation.z = -origBallBowlRotation.z;
}

void BowlCamera::Reset() {
  BallBowlPosition = origBallBowlPosition;
  BallBowlRotation = origBallBowlRotation;
  ballBody->SetKinematic(true);
  ballBody->ResetPose(BallBowlPosition, AimRotation());
  camera->FieldOfView = origCameraFieldOfView;
  CameraLookHeight = origCameraLookHeight;
  SyncCameraWithBallBowlTransformation();
  isBowled = false;
  isFollowingThrough = false;
}

// ---- the camera, every rendered frame ----

void BowlCamera::OnFrame(float deltaTime) {
  if (isBowled) {
    float t = 1.2f * deltaTime;
    camera->FieldOfView += t * (18 - camera->FieldOfView);
    CameraLookHeight += t * (0.75f - CameraLookHeight);
    Vec3 toHeadPin = HeadingTarget() - BallBowlPosition;
    Quat target = LookRotation(toHeadPin);
    BallBowlRotation = EulerAnglesOf(engine::Slerp(AimRotation(), target, engine::Clamp01(t)));
  }
  SyncCameraWithBallBowlTransformation();
}

void BowlCamera::SyncCameraWithBallBowlTransformation() {
  Quat aim = AimRotation();
  Vec3 b = aim.Rotate({0, 0, -1});
  camera->SetWorldPosition({BallBowlPosition.x + b.x * CameraDistance,
                            b.y * CameraDistance + CameraHeight - BallBowlPosition.y,
                            BallBowlPosition.z + b.z * CameraDistance});
  camera->LookAt({BallBowlPosition.x, CameraLookHeight, BallBowlPosition.z});

  // The touch regions travel with the camera.
  Vec3 eye = camera->WorldPosition();
  Quat view = camera->WorldRotation();
  const BowlControlRegion* regions[] = {&controlRegions.Direction, &controlRegions.Position,
                                        &controlRegions.LeftSpin, &controlRegions.RightSpin};
  for (std::size_t i = 0; i < controlBodies.size(); ++i) {
    controlBodies[i]->SetPose(eye + view.Rotate(regions[i]->LocalCenter), view);
  }
}
