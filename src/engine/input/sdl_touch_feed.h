// Turns the window's SDL events into the first-touch feed of Input: the first finger of SDL's
// touch events, or the mouse's left button acting as that finger. The window passes every
// polled event; mouse events that SDL synthesises from touches are skipped, so a tap on a touch
// screen counts once.
#pragma once
#include <SDL.h>

#include <optional>

namespace engine {

class SdlTouchFeed {
public:
  // pixelsPerPoint: drawable pixels per window point, for mouse positions on high-density
  // displays (finger positions come normalised and are scaled by the screen size).
  // time: when the event happened on Input's StepTime clock, if known.
  // Returns true when the event was a touch, mouse or focus event that it used.
  bool Handle(const SDL_Event& event, float pixelsPerPoint = 1.0f, std::optional<double> time = std::nullopt);

private:
  std::optional<SDL_FingerID> finger;
  bool isMouseDown = false;
};

}  // namespace engine
