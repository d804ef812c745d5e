// The first touch on the screen, and the screen's size in pixels.
//
// Positions are in pixels with the origin at the top-left corner of the screen and y growing
// downward, as SDL reports them. The window feeds SDL's finger events (or the mouse's left
// button, which acts as the finger) through the Feed functions; headless runs feed a
// ScriptedTouchSource through the same functions. BeginFrame() runs once at the start of every
// frame, before that frame's events are fed.
//
// Phases per frame, as game code sees them:
//   Began       the frame the finger went down (also when it moved in that same frame)
//   Moved       the finger moved since the previous frame
//   Stationary  the finger is held without motion
//   Ended       the finger was lifted; reported for one frame, then the touch is gone
//   Canceled    the system took the touch away; reported for one frame, then the touch is gone
// A finger that goes down and up within one frame is still seen as Began, then Ended in the
// next frame, so no tap is lost.
#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/input/vec2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  TouchPhase Phase = TouchPhase::Began;
  Vec2 Position;       // pixels, y down
  Vec2 DeltaPosition;  // pixels moved since the previous frame
};

// Where a finger was and when, for code that reads the touch at moments of its own rather than
// once a frame: the bowl controls read it at the time each physics step stands for, so a quick
// flick on a slow frame rate is seen as it was drawn, not as one jump. Times are seconds on the
// clock of Input::StepTime (the engine's real time since start-up).
struct TouchSample {
  double Time = 0;
  Vec2 Position;  // pixels, y down
};

struct TouchTrack {
  int Id = 0;  // one per finger put down, counting from 1
  // The touch-down first, then the moves in time order; after a lift, the lift last. Long holds
  // forget their older moves, never the touch-down.
  std::vector<TouchSample> Samples;
  bool IsEnded = false;     // lifted (the last sample is where) or taken away
  bool IsCanceled = false;  // taken away by the system: no lift to act on
  // The touch-down came with its own time (a window's event), not the time of the step it was
  // fed before (a headless script).
  bool IsTimed = false;

  const TouchSample& Down() const { return Samples.front(); }
  const TouchSample& Last() const { return Samples.back(); }
  bool IsEndedBy(double time) const { return IsEnded && Last().Time <= time; }
  // Where the finger was at this time: on the straight line between the samples around it, at
  // the touch-down before it and at the last sample after it.
  Vec2 PositionAt(double time) const;
};

class Input {
public:
  // Number of touches this frame: 0 or 1 (only the first finger is followed).
  static int TouchCount();
  // The first touch, if a finger is down or was lifted in this frame.
  static std::optional<Touch> FirstTouch();

  static int ScreenWidth();
  static int ScreenHeight();
  // Drawable size in pixels; values below 1 are taken as 1.
  static void SetScreenSize(int width, int height);

  // A finger went down; ignored while another touch is held. The time is when it happened, on
  // the StepTime clock; without one, the event counts as having come before every step still to
  // run (as a frame's events did before they carried times).
  static void FeedTouchDown(float x, float y, std::optional<double> time = std::nullopt);
  static void FeedTouchMove(float x, float y, std::optional<double> time = std::nullopt);
  static void FeedTouchUp(float x, float y, std::optional<double> time = std::nullopt);
  // The touch was taken away (focus lost, window hidden).
  static void FeedCancel();

  // The newest fingers' paths with their times, oldest first (a few are kept).
  static const std::deque<TouchTrack>& TouchTracks();
  // The time the physics step about to run stands for; the engine sets it before each step.
  static void SetStepTime(double time);
  static double StepTime();

  // The back key (Escape on a keyboard, the back button of a phone): a press fed during one frame
  // is reported for the whole of the next, so every object sees it once.
  static void FeedBack();
  static bool IsBackPressed();

  // Moves the touch on by one frame: a held touch without motion becomes Stationary, an
  // Ended or Canceled touch is dropped.
  static void BeginFrame();

};

struct InputState;

// Gives the engine a fresh touch and screen size for its lifetime and puts the previous ones
// back after it: a simulated swipe, or a test that starts from no touch, leaves the rest alone.
class ScopedTouchInput {
public:
  ScopedTouchInput();
  ~ScopedTouchInput();
  ScopedTouchInput(const ScopedTouchInput&) = delete;
  ScopedTouchInput& operator=(const ScopedTouchInput&) = delete;

private:
  std::unique_ptr<InputState> previous;
};

}  // namespace engine
