#include "engine/input/scripted_touch_source.h"

#include <algorithm>

#include "engine/input/input.h"

namespace engine {

void ScriptedTouchSource::AddStep(const ScriptedTouchStep& step) {
  // Steps already played stay in place; a new step never runs before them.
  auto at = std::upper_bound(steps.begin() + static_cast<std::ptrdiff_t>(next), steps.end(), step.Time,
                             [](double time, const ScriptedTouchStep& s) { return time < s.Time; });
  steps.insert(at, step);
}

void ScriptedTouchSource::AddStroke(const std::vector<TimedTouchPoint>& points) {
  if (points.empty()) return;
  AddStep({points.front().Time, ScriptedTouchAction::Down, points.front().Position});
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    AddStep({points[i].Time, ScriptedTouchAction::Move, points[i].Position});
  }
  AddStep({points.back().Time, ScriptedTouchAction::Up, points.back().Position});
}

void ScriptedTouchSource::AddTap(double time, Vec2 position, double holdSeconds) {
  AddStroke({{time, position}, {time + holdSeconds, position}});
}

void ScriptedTouchSource::Update(double now) {
  while (next < steps.size() && steps[next].Time <= now) {
    const ScriptedTouchStep& step = steps[next++];
    const std::optional<double> time = IsTimed ? std::optional<double>(step.Time + TimeOffset) : std::nullopt;
    switch (step.Action) {
      case ScriptedTouchAction::Down: Input::FeedTouchDown(step.Position.x, step.Position.y, time); break;
      case ScriptedTouchAction::Move: Input::FeedTouchMove(step.Position.x, step.Position.y, time); break;
      case ScriptedTouchAction::Up: Input::FeedTouchUp(step.Position.x, step.Position.y, time); break;
      case ScriptedTouchAction::Cancel: Input::FeedCancel(); break;
    }
  }
}

void ScriptedTouchSource::Clear() {
  steps.clear();
  next = 0;
}

}  // namespace engine
