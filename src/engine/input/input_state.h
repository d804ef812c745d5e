// What the engine keeps of the touch and the back key between frames (see input.h).
#pragma once
#include <optional>

#include "engine/input/input.h"

namespace engine {

struct InputState {
  static constexpr int DefaultScreenWidth = 1280;
  static constexpr int DefaultScreenHeight = 720;

  std::optional<Touch> touch;
  Vec2 frameStartPosition;
  // An up or cancel in the frame the touch began is reported in the next frame.
  std::optional<TouchPhase> deferredEnd;
  Vec2 deferredEndPosition;
  // A finger that went down in the frame the previous touch ended begins in the next frame.
  std::optional<Vec2> deferredDown;
  std::optional<TouchPhase> deferredDownEnd;
  Vec2 deferredDownEndPosition;
  int width = DefaultScreenWidth;
  int height = DefaultScreenHeight;
  std::deque<TouchTrack> tracks;
  int nextTrackId = 1;
  double stepTime = 0;
  bool isBackPending = false;  // fed since the frame began; seen from the next frame
  bool isBackPressed = false;
};

}  // namespace engine
