// A lane with the bowl controls on it, run frame by frame without a scene: the headless road of
// a human ball (scripted touches → Input → BowlCamera → ball on the lane). The swipe command,
// the autoplay bowler's calibration and the tests use it.
#pragma once
#include <memory>

#include "control/bowl_camera.h"
#include "control/bowl_camera_host.h"
#include "engine/input/input.h"
#include "engine/input/scripted_touch_source.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "lane/lane_world.h"

struct SwipeLaneOptions {
  int PinCount = 10;
  int OilPatternIndex = 0;  // into OilMaps
  float HookRating = 8;     // the ball's friction by GetBallFriction
  int ScreenWidth = 1080;   // a portrait phone
  int ScreenHeight = 1920;
  float FrameTime = 1.0f / 60.0f;
  float FixedStep = 1.0f / 120.0f;
  // The scripted touches reach the controls with their own times, as the window's events do,
  // and each physics step reads them at its time; otherwise every step of a frame sees the
  // frame's last touch, as in a headless game.
  bool TimedTouches = false;
  BowlCameraSettings Controls;
};

class SwipeLane : public BowlCameraHost {
public:
  // Input is shared: the rig forgets any touch held there and sets its own screen size, and
  // gives the screen size back when it goes.
  explicit SwipeLane(const SwipeLaneOptions& options = {});
  ~SwipeLane() override;

  engine::PhysicsWorld& World() { return world; }
  LaneWorld& Lane() { return *lane; }
  engine::Camera& Camera() { return camera; }
  BowlCamera& Controls() { return *controls; }
  engine::ScriptedTouchSource& Touches() { return touches; }

  // Seconds since the rig was made (the clock of the scripted touches).
  double Time() const { return time; }
  float FrameTime() const { return options.FrameTime; }
  float FixedStep() const { return options.FixedStep; }
  int BowledCount() const { return bowledCount; }
  int DroppedSwingCount() const { return droppedSwingCount; }

  // One rendered frame: the touches due, the physics steps the frame time holds (each one with
  // the controls' touch and ball handling first), then the camera.
  void RunFrame();
  // Frames until the ball is released or the time runs out; true when released.
  bool RunUntilBowled(double maxSeconds);
  void RunSeconds(double seconds);

  // BowlCameraHost
  bool IsHuman = true;
  bool Paused = false;
  bool IsCurrentPlayerHuman() const override { return IsHuman; }
  bool IsPaused() const override { return Paused; }
  void OnBallBowled() override { ++bowledCount; }
  void OnSwingDropped(SwingDropReason reason) override {
    ++droppedSwingCount;
    LastDropReason = reason;
  }
  SwingDropReason LastDropReason = SwingDropReason::TooSlow;

private:
  // First, so the swipe's own touch and screen size outlive the controls that read them; the
  // engine's are back once the lane is gone.
  engine::ScopedTouchInput touchInput;
  SwipeLaneOptions options;
  engine::PhysicsWorld world;
  std::unique_ptr<LaneWorld> lane;
  engine::Camera camera;
  std::unique_ptr<BowlCamera> controls;
  engine::ScriptedTouchSource touches;
  double time = 0;
  double stepAccumulator = 0;
  int bowledCount = 0;
  int droppedSwingCount = 0;
};
