// The bowl controls and the bowl camera: a human bowler's touches shift the stance, turn the
// aim, set a spin and swing the ball, which follows the finger as a dynamic body and is released
// when it crosses the foul line or when the finger lifts at speed. AI and remote balls are
// released from a given state. The camera stands behind the stance and, after a release, turns
// slowly to the head pin and zooms in.
//
// Touch positions arrive in pixels with y down; the controls work in screen pixels with y up
// (y = screen height − touch y), so pushing the finger up the screen sends the ball down the lane.
#pragma once
#include <array>
#include <memory>
#include <optional>

#include "control/bowl_attribute.h"
#include "control/bowl_camera_host.h"
#include "control/bowl_camera_scene_values.h"
#include "control/bowl_release.h"
#include "engine/game_object.h"
#include "engine/input/vec2.h"
#include "engine/physics/physics.h"

namespace engine {
class Camera;
struct TouchTrack;
}
class Ball;
class PinsManager;

enum class BowlCameraControlMode { None = 0, Position = 1, Direction = 2, LeftSpin = 3, RightSpin = 4, Bowl = 5 };

// A touch region: a thin box in the camera's frame (x right, y up, z forward), metres.
struct BowlControlRegion {
  engine::Vec3 LocalCenter;
  engine::Vec3 HalfExtents;
};

// The four regions laid out by the fractions of BowlCameraSceneValues for a camera of this
// vertical field of view.
struct BowlControlRegions {
  BowlControlRegion Direction, Position, LeftSpin, RightSpin;
};
BowlControlRegions DefaultBowlControlRegions(float cameraFieldOfView = BowlCameraSceneValues::CameraFieldOfView);

// The scene values of the bowl controls.
struct BowlCameraSettings {
  float CameraHeight = BowlCameraSceneValues::CameraHeight;
  float CameraDistance = BowlCameraSceneValues::CameraDistance;
  float CameraLookHeight = BowlCameraSceneValues::CameraLookHeight;
  engine::Vec3 BallBowlPosition = BowlCameraSceneValues::BallBowlPosition;
  float BallBowlPositionLeftBound = BowlCameraSceneValues::BallBowlPositionLeftBound;
  float BallBowlPositionRightBound = BowlCameraSceneValues::BallBowlPositionRightBound;
  engine::Vec3 BallBowlRotation = BowlCameraSceneValues::BallBowlRotation;
  engine::Vec3 BallBowlAngularVelocity{0, BowlCameraSceneValues::BallBowlAngularVelocityY, 0};
  BowlControlRegions Controls = DefaultBowlControlRegions();
};

class BowlCamera : public engine::GameObject {
public:
  static constexpr std::size_t MaxBallBowlMovePositions = 12;
  static constexpr float ControlRayLength = 100;
  // A finger lifted past the foul line or at a throw's pace: the ball carries on for at most this
  // long and is released at the line.
  static constexpr float MaxFollowThroughSeconds = 0.5f;
  // How far behind each step's time a finger with timed events is read: longer than the gap
  // between a touch screen's or a mouse's events (60 a second and faster), short enough not to
  // be felt.
  static constexpr double TimedTouchReadDelaySeconds = 0.02;

  // Stores the stance, the aim and the camera's field of view and look height for Reset, adds
  // the four control regions to the world (they take part in no collision) and places the
  // camera. The host, pins, camera, world and ball must outlive this object.
  BowlCamera(BowlCameraHost& sceneManager, PinsManager& pinsManager, engine::Camera& camera,
             engine::PhysicsWorld& world, Ball& ball, const BowlCameraSettings& settings = {});
  ~BowlCamera() override;

  // Scene values; CameraLookHeight, BallBowlPosition and BallBowlRotation also change in play.
  float CameraHeight;
  float CameraDistance;
  float CameraLookHeight;
  engine::Vec3 BallBowlPosition;
  float BallBowlPositionLeftBound;
  float BallBowlPositionRightBound;
  engine::Vec3 BallBowlRotation;         // Euler degrees: y the aim's yaw, z the spin setting
  engine::Vec3 BallBowlAngularVelocity;  // aim axes; x and z are recomputed at every release

  BowlCameraControlMode ControlMode() const { return controlMode; }
  bool IsBowled() const { return isBowled; }
  // The finger has lifted past the foul line and the ball is carrying on to the line.
  bool IsFollowingThrough() const { return isFollowingThrough; }
  float BallBowlPenaltySpin() const { return ballBowlPenaltySpin; }
  const SwingQueue& BallBowlMovePositions() const { return ballBowlMovePositions; }

  // The last human release; written only by Bowl().
  engine::Vec3 RecordedPosition;
  engine::Quat RecordedRotation{0, 0, 0, 0};
  engine::Vec3 RecordedVelocity;
  engine::Vec3 RecordedTorque;
  BowlAttribute RecordedBowlAttribute() const {
    return {RecordedPosition, RecordedRotation, RecordedVelocity, RecordedTorque};
  }

  // Releases the ball held by the human bowler. Does nothing once bowled.
  void Bowl();
  // Releases the ball from a given state (AI, remote). Does nothing once bowled.
  void Bowl(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& velocity,
            const engine::Vec3& torque);
  void Bowl(const BowlAttribute& attribute) {
    Bowl(attribute.Position, attribute.Rotation, attribute.Velocity, attribute.Torque);
  }
  // Back to the stance for the next ball.
  void Reset();
  // A left-handed bowler: the stance's default mirrored, and the same drag on a spin band (or the
  // same drift in the swing) spins the ball the other way, as a left-hander's hand turns it. Takes
  // effect from the next Reset.
  void SetLeftHanded(bool leftHanded);
  bool IsLeftHanded() const { return isLeftHanded; }
  // Places the camera behind the stance, looking along the aim, and the control regions with it.
  void SyncCameraWithBallBowlTransformation();

  // The rotation of the aim (stance rotation without the swing's pitch and penalty spin).
  engine::Quat AimRotation() const;
  // What a touch-down at this screen point (pixels, y down) would start.
  BowlCameraControlMode ControlModeAt(const engine::Vec2& touchPoint) const;

  const engine::Shape& BallCollider() const;
  const engine::Shape& DirectionControlCollider() const { return controlBodies[0]->BodyShape(); }
  const engine::Shape& PositionControlCollider() const { return controlBodies[1]->BodyShape(); }
  const engine::Shape& LeftSpinControlCollider() const { return controlBodies[2]->BodyShape(); }
  const engine::Shape& RightSpinControlCollider() const { return controlBodies[3]->BodyShape(); }
  engine::Camera& Camera() const { return *camera; }

  // Touch and ball handling (only for a human bowler while not paused).
  void OnFixedStep(float fixedDeltaTime) override;
  // The camera's turn and zoom after a release, and its placement.
  void OnFrame(float deltaTime) override;

protected:
  // Controls whose camera turns towards a fixed point after a release instead of a rack's head
  // pin, and whose human releases are neither recorded nor sent (the mini-games).
  BowlCamera(BowlCameraHost& sceneManager, const engine::Vec3& headingTarget, engine::Camera& camera,
             engine::PhysicsWorld& world, Ball& ball, const BowlCameraSettings& settings);
  // Where the camera turns after a release.
  engine::Vec3 HeadingTarget() const;

private:
  void HandleTouch();
  void OnTouchDown(const engine::Vec2& point);
  void OnTouchMoved(const engine::Vec2& point);
  // fingerSwingVelocity: where the finger was taking the ball as it lifted (metres per second),
  // when its path is known; else the queued targets' pace.
  // secondsSinceLift: how long before this step's reading the finger lifted.
  void OnTouchLifted(std::optional<engine::Vec3> fingerSwingVelocity = std::nullopt, double secondsSinceLift = 0);
  std::optional<engine::Vec3> FingerSwingVelocity(const engine::TouchTrack& track) const;
  void HandleBall(float fixedDeltaTime);
  void DropSwing(SwingDropReason reason);
  engine::Vec3 SwingTargetVelocity() const;  // metres per second, over the queued targets
  engine::Quat SwingRotation(float ballZ) const;
  engine::Vec2 ToControlPoint(const engine::Vec2& touchPoint) const;  // y down → y up

  BowlCameraHost* SceneManager;
  PinsManager* pinsManager;  // null: the camera turns to headingTarget and nothing is recorded
  engine::Vec3 headingTarget;
  engine::Camera* camera;
  engine::PhysicsWorld* world;
  Ball* ball;
  engine::RigidBody* ballBody;

  // Direction, Position, LeftSpin, RightSpin: kinematic, collision off, placed with the camera.
  std::array<std::unique_ptr<engine::RigidBody>, 4> controlBodies;
  BowlControlRegions controlRegions;

  engine::Vec3 origBallBowlPosition;
  engine::Vec3 origBallBowlRotation;
  engine::Vec2 touchDownPosition;  // pixels, y up
  engine::Vec2 prevTouchPosition;  // pixels, y up
  bool isTouchHeld = false;        // a touch-down of the current finger has been handled
  int heldTrackId = 0;             // the finger (Input's track) last handled
  BowlCameraControlMode controlMode = BowlCameraControlMode::None;
  SwingQueue ballBowlMovePositions{MaxBallBowlMovePositions};
  float ballBowlPenaltySpin = 0;
  bool isLeftHanded = false;
  float HandSign() const { return isLeftHanded ? -1.0f : 1.0f; }
  bool isBowled = false;
  engine::Vec3 lastSwingTarget;  // where the finger last put the ball's target
  bool isFollowingThrough = false;
  float followThroughSeconds = 0;
  engine::Vec3 followThroughVelocity;  // the finger's pace at the lift, carried on
  float fixedStep = 1.0f / 120.0f;
  bool isStepTargetPushed = false;  // this physics step has queued its swing target
  float origCameraFieldOfView;
  float origCameraLookHeight;
};
