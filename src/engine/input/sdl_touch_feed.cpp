#include "engine/input/sdl_touch_feed.h"

#include "engine/input/input.h"

namespace engine {

bool SdlTouchFeed::Handle(const SDL_Event& event, float pixelsPerPoint, std::optional<double> time) {
  const float width = static_cast<float>(Input::ScreenWidth());
  const float height = static_cast<float>(Input::ScreenHeight());
  switch (event.type) {
    case SDL_FINGERDOWN:
      if (finger || isMouseDown) return false;
      finger = event.tfinger.fingerId;
      Input::FeedTouchDown(event.tfinger.x * width, event.tfinger.y * height, time);
      return true;
    case SDL_FINGERMOTION:
      if (!finger || *finger != event.tfinger.fingerId) return false;
      Input::FeedTouchMove(event.tfinger.x * width, event.tfinger.y * height, time);
      return true;
    case SDL_FINGERUP:
      if (!finger || *finger != event.tfinger.fingerId) return false;
      finger.reset();
      Input::FeedTouchUp(event.tfinger.x * width, event.tfinger.y * height, time);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      if (finger || isMouseDown) return false;
      isMouseDown = true;
      Input::FeedTouchDown(event.button.x * pixelsPerPoint, event.button.y * pixelsPerPoint, time);
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID || !isMouseDown) return false;
      Input::FeedTouchMove(event.motion.x * pixelsPerPoint, event.motion.y * pixelsPerPoint, time);
      return true;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
      if (!isMouseDown) return false;
      isMouseDown = false;
      Input::FeedTouchUp(event.button.x * pixelsPerPoint, event.button.y * pixelsPerPoint, time);
      return true;
    case SDL_WINDOWEVENT:
      // A touch held while the window loses focus never sees its up event.
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST || (!finger && !isMouseDown)) return false;
      finger.reset();
      isMouseDown = false;
      Input::FeedCancel();
      return true;
    default:
      return false;
  }
}

}  // namespace engine
