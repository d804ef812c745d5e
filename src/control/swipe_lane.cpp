#include "control/swipe_lane.h"

#include <algorithm>

#include "engine/input/input.h"
#include "lane/oil_friction.h"

SwipeLane::SwipeLane(const SwipeLaneOptions& options_) : options(options_) {
  engine::Input::SetScreenSize(options.ScreenWidth, options.ScreenHeight);

  LaneWorldOptions laneOptions;
  laneOptions.PinCount = options.PinCount;
  lane = LaneWorld::Build(world, laneOptions);
  Ball& ball = lane->GetBall();
  ball.Friction = GetBallFriction(options.HookRating);
  ball.OilMapChoice.Type = options.PinCount == 10 ? GameType::TenPin : GameType::HundredPin;
  ball.OilMapChoice.PreferredOilPatternIndex = options.OilPatternIndex;
  ball.ChooseOilMap();
  if (Sweep* sweep = lane->GetSweep()) sweep->SnapTo(SweepMode::Lifted);

  touches.IsTimed = options.TimedTouches;
  camera.FieldOfView = BowlCameraSceneValues::CameraFieldOfView;
  controls = std::make_unique<BowlCamera>(*this, lane->Pins(), camera, world, ball, options.Controls);
  controls->Reset();
}

SwipeLane::~SwipeLane() {
  controls.reset();
}

void SwipeLane::RunFrame() {
  engine::Input::BeginFrame();
  touches.Update(time);
  stepAccumulator += options.FrameTime;
  // A little slack so that float frame times still hold their whole number of steps.
  while (stepAccumulator >= options.FixedStep * 0.999) {
    stepAccumulator -= options.FixedStep;
    // The frame's steps catch up to now, the touches' clock.
    engine::Input::SetStepTime(time - std::max(0.0, stepAccumulator));
    controls->OnFixedStep(options.FixedStep);
    lane->RunFixedStep(options.FixedStep);
  }
  controls->OnFrame(options.FrameTime);
  lane->Visit([this](engine::GameObject& object) { object.OnFrame(options.FrameTime); });
  time += options.FrameTime;
}

bool SwipeLane::RunUntilBowled(double maxSeconds) {
  double end = time + maxSeconds;
  while (!controls->IsBowled() && time < end) RunFrame();
  return controls->IsBowled();
}

void SwipeLane::RunSeconds(double seconds) {
  double end = time + seconds;
  while (time < end) RunFrame();
}
