#include "engine/input/input.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/input/input_state.h"

namespace engine {
namespace {
bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

InputState& State() { return Engine::Instance().TouchInput(); }

void Begin(InputState& s, Vec2 position) {
  s.touch = Touch{TouchPhase::Began, position, Vec2{}};
  s.frameStartPosition = position;
}

void End(InputState& s, TouchPhase phase, Vec2 position) {
  if (s.deferredDown && !s.deferredDownEnd) {
    s.deferredDownEnd = phase;
    s.deferredDownEndPosition = position;
    return;
  }
  if (!s.touch || IsOver(s.touch->Phase) || s.deferredEnd) return;
  if (s.touch->Phase == TouchPhase::Began) {
    s.deferredEnd = phase;
    s.deferredEndPosition = position;
    return;
  }
  s.touch->Phase = phase;
  s.touch->Position = position;
  s.touch->DeltaPosition = position - s.frameStartPosition;
}
}  // namespace

int Input::TouchCount() { return State().touch ? 1 : 0; }

std::optional<Touch> Input::FirstTouch() { return State().touch; }

int Input::ScreenWidth() { return State().width; }
int Input::ScreenHeight() { return State().height; }

void Input::SetScreenSize(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

void Input::FeedTouchDown(float x, float y) {
  InputState& s = State();
  if (s.touch) {
    if (IsOver(s.touch->Phase) && !s.deferredDown) {
      s.deferredDown = Vec2{x, y};
      s.deferredDownEnd.reset();
    }
    return;
  }
  Begin(s, Vec2{x, y});
}

void Input::FeedTouchMove(float x, float y) {
  InputState& s = State();
  if (s.deferredDown) {
    if (!s.deferredDownEnd) s.deferredDown = Vec2{x, y};
    return;
  }
  if (!s.touch || IsOver(s.touch->Phase) || s.deferredEnd) return;
  s.touch->Position = Vec2{x, y};
  if (s.touch->Phase != TouchPhase::Began) {
    s.touch->Phase = TouchPhase::Moved;
    s.touch->DeltaPosition = s.touch->Position - s.frameStartPosition;
  }
}

void Input::FeedTouchUp(float x, float y) { End(State(), TouchPhase::Ended, Vec2{x, y}); }

void Input::FeedCancel() {
  InputState& s = State();
  s.deferredDown.reset();
  s.deferredDownEnd.reset();
  if (s.touch) End(s, TouchPhase::Canceled, s.touch->Position);
}

void Input::FeedBack() { State().isBackPending = true; }

bool Input::IsBackPressed() { return State().isBackPressed; }

void Input::BeginFrame() {
  InputState& s = State();
  s.isBackPressed = s.isBackPending;
  s.isBackPending = false;
  if (!s.touch) return;
  if (IsOver(s.touch->Phase)) {
    s.touch.reset();
    if (s.deferredDown) {
      Begin(s, *s.deferredDown);
      s.deferredEnd = s.deferredDownEnd;
      s.deferredEndPosition = s.deferredDownEndPosition;
      s.deferredDown.reset();
      s.deferredDownEnd.reset();
    }
    return;
  }
  if (s.deferredEnd) {
    s.touch->Phase = *s.deferredEnd;
    s.touch->DeltaPosition = s.deferredEndPosition - s.touch->Position;
    s.touch->Position = s.deferredEndPosition;
    s.deferredEnd.reset();
    return;
  }
  s.touch->Phase = TouchPhase::Stationary;
  s.touch->DeltaPosition = Vec2{};
  s.frameStartPosition = s.touch->Position;
}

ScopedTouchInput::ScopedTouchInput()
    : previous(Engine::Instance().SwapTouchInput(std::make_unique<InputState>())) {}

ScopedTouchInput::~ScopedTouchInput() { Engine::Instance().SwapTouchInput(std::move(previous)); }

}  // namespace engine
