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
#include <memory>
#include <optional>

#include "engine/input/vec2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  TouchPhase Phase = TouchPhase::Began;
  Vec2 Position;       // pixels, y down
  Vec2 DeltaPosition;  // pixels moved since the previous frame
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

  // A finger went down; ignored while another touch is held.
  static void FeedTouchDown(float x, float y);
  static void FeedTouchMove(float x, float y);
  static void FeedTouchUp(float x, float y);
  // The touch was taken away (focus lost, window hidden).
  static void FeedCancel();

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
