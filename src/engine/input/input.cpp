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

// The fingers kept, and how much of a held finger's past: enough for the steps of the slowest
// frame, bounded for a finger held for minutes.
constexpr std::size_t KeptTracks = 4;
constexpr double KeptTrackSeconds = 1.0;

double EventTime(const InputState& s, std::optional<double> time) { return time ? *time : s.stepTime; }

TouchTrack* OpenTrack(InputState& s) {
  return !s.tracks.empty() && !s.tracks.back().IsEnded ? &s.tracks.back() : nullptr;
}

void AddSample(TouchTrack& track, double time, Vec2 position) {
  // Out-of-order times (clocks of different sources) are held to the order they came in.
  if (!track.Samples.empty()) time = std::max(time, track.Samples.back().Time);
  track.Samples.push_back({time, position});
  if (track.Samples.size() > 2 && track.Samples[1].Time < time - KeptTrackSeconds) {
    auto keepFrom = std::lower_bound(track.Samples.begin() + 1, track.Samples.end() - 1, time - KeptTrackSeconds,
                                     [](const TouchSample& a, double t) { return a.Time < t; });
    track.Samples.erase(track.Samples.begin() + 1, keepFrom);
  }
}

void TrackDown(InputState& s, Vec2 position, std::optional<double> time) {
  if (OpenTrack(s) != nullptr) return;
  TouchTrack track;
  track.Id = s.nextTrackId++;
  track.IsTimed = time.has_value();
  track.Samples.push_back({EventTime(s, time), position});
  s.tracks.push_back(std::move(track));
  while (s.tracks.size() > KeptTracks) s.tracks.pop_front();
}

void TrackEnd(InputState& s, std::optional<Vec2> position, double time, bool canceled) {
  TouchTrack* track = OpenTrack(s);
  if (track == nullptr) return;
  AddSample(*track, time, position ? *position : track->Last().Position);
  track->IsEnded = true;
  track->IsCanceled = canceled;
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

Vec2 TouchTrack::PositionAt(double time) const {
  if (Samples.empty()) return {};
  if (time <= Samples.front().Time) return Samples.front().Position;
  if (time >= Samples.back().Time) return Samples.back().Position;
  auto after = std::upper_bound(Samples.begin(), Samples.end(), time,
                                [](double t, const TouchSample& a) { return t < a.Time; });
  const TouchSample& b = *after;
  const TouchSample& a = *(after - 1);
  const double span = b.Time - a.Time;
  if (span <= 0) return b.Position;
  const float f = static_cast<float>((time - a.Time) / span);
  return a.Position + (b.Position - a.Position) * f;
}

const std::deque<TouchTrack>& Input::TouchTracks() { return State().tracks; }
void Input::SetStepTime(double time) { State().stepTime = time; }
double Input::StepTime() { return State().stepTime; }

void Input::FeedTouchDown(float x, float y, std::optional<double> time) {
  InputState& s = State();
  TrackDown(s, Vec2{x, y}, time);
  if (s.touch) {
    if (IsOver(s.touch->Phase) && !s.deferredDown) {
      s.deferredDown = Vec2{x, y};
      s.deferredDownEnd.reset();
    }
    return;
  }
  Begin(s, Vec2{x, y});
}

void Input::FeedTouchMove(float x, float y, std::optional<double> time) {
  InputState& s = State();
  if (TouchTrack* track = OpenTrack(s)) AddSample(*track, EventTime(s, time), Vec2{x, y});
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

void Input::FeedTouchUp(float x, float y, std::optional<double> time) {
  InputState& s = State();
  TrackEnd(s, Vec2{x, y}, EventTime(s, time), false);
  End(s, TouchPhase::Ended, Vec2{x, y});
}

void Input::FeedCancel() {
  InputState& s = State();
  TrackEnd(s, std::nullopt, s.stepTime, true);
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
