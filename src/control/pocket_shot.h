// Finds the bowl-control settings that send a hooking ball into the pocket on an oil pattern,
// for a right- or a left-handed bowler: calibrated with real shots on the simulated lane (the
// lane's physics, not a model of it), so it follows the lane whatever its tuning.
#pragma once
#include "control/autoplay_bowler.h"
#include "control/bowl_attribute.h"
#include "control/bowl_camera.h"

struct PocketShotRequest {
  bool LeftHanded = false;
  int OilPatternIndex = 0;
  float HookRating = 8;
  float Speed = 8.5f;
  float StanceX = BowlCameraSceneValues::BallBowlPosition.x;  // the default stance
  // The pocket: board 17.5 (between the head pin and the 3 pin for a right-hander, the 2 pin
  // for a left-hander) at the entry angle that carries best.
  float PocketBoard = 17.5f;
  float EntryAngleDegrees = 6;
};

struct PocketShot {
  bool Found = false;
  AutoplayShot Shot;
  // What the shot does without variation, measured through the touch path.
  float BoardAtPins = 0;
  float EntryAngleDegrees = 0;
};

// The state the bowl controls give a ball swung straight and cleanly with these settings, just
// after it crosses the foul line.
BowlAttribute PredictSwingRelease(const AutoplayShot& shot, const BowlCameraSettings& settings = {},
                                  float fixedStep = 1.0f / 120.0f);

// The pocket shot for the request; the same request is answered from memory the next time.
// Not found (Found false, the straight ball at the head pin instead) when no spin setting brings
// the ball there without the gutter.
PocketShot FindPocketShot(const PocketShotRequest& request);
