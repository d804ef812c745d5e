// A small built-in bowler that plays a human's ball through the real touch path: it scripts the
// finger strokes a person would make on the bowl controls (an optional stance drag, aim drag and
// spin drag, then a touch-down on the ball, a backswing and a push up the screen) and feeds them
// to a scripted touch source, with a little seeded, human-like variation.
#pragma once
#include <cstdint>

#include "engine/input/scripted_touch_source.h"
#include "engine/random.h"
#include "rules/bowl_limits.h"

class BowlCamera;

// What the bot bowls, in the bowl controls' own terms.
struct AutoplayShot {
  float StanceX = 0;      // x of the stance (metres; the controls clamp it to their bounds)
  float AimDegrees = 0;   // yaw of the aim, positive to the bowler's right (clamped to ±7)
  float SpinDegrees = 0;  // spin setting, −45 … 45; positive hooks left (a right-hander's ball)
  float Speed = 8.5f;     // release speed, m/s (5 … 14)
};

// The aim from a stance (x, z) through a board at the arrows, boards counted as bowlers count
// them (from the right gutter for a right-hander, from the left for a left-hander).
float AimThroughBoardAtArrows(float stanceX, float stanceZ, float board, bool leftHanded = false);

// Spread of the bot's strokes (one standard deviation each), as it shows in the shot.
struct AutoplayVariation {
  float StanceMetres = 0.004f;  // a sixth of a board
  float AimDegrees = 0.04f;     // about half a board at the pins
  float SpinDegrees = 1.0f;
  float SpeedShare = 0.006f;    // of the asked speed (5 cm/s at 8.5 m/s: the hook is sensitive to it)
  float DriftScreenWidths = 0.003f;  // sideways drift of the finger in the swing (penalty spin)
  static AutoplayVariation None() { return {0, 0, 0, 0, 0}; }
};

class AutoplayBowler {
public:
  explicit AutoplayBowler(std::uint32_t seed, const AutoplayVariation& variation = {});

  // Adds to touches the strokes of one ball for the controls as they stand now (at the stance,
  // not bowled), the first stroke starting at startTime on the touch source's clock, for the
  // screen size of Input. Returns the time the last stroke ends.
  double ScriptShot(const AutoplayShot& shot, const BowlCamera& controls,
                    engine::ScriptedTouchSource& touches, double startTime);

  // Screen heights per second of the forward push for a release speed: the ball follows the
  // finger 2.25 m per screen height.
  static float PushSpeedFor(float releaseSpeed) { return releaseSpeed / SwingMetresPerScreenHeight; }

private:
  float Gaussian(float sigma);

  AutoplayVariation variation;
  engine::Random random;
};
