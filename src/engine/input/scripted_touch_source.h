// Touches played from a script instead of a screen, for headless runs and tests: timed steps
// fed through the same Input functions as the window's events.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/input/vec2.h"

namespace engine {

enum class ScriptedTouchAction { Down, Move, Up, Cancel };

struct ScriptedTouchStep {
  double Time = 0;  // seconds on the clock passed to Update
  ScriptedTouchAction Action = ScriptedTouchAction::Down;
  Vec2 Position;    // pixels, y down
};

struct TimedTouchPoint {
  double Time = 0;
  Vec2 Position;
};

class ScriptedTouchSource {
public:
  // Steps are kept in time order; steps of equal time keep the order they were added in.
  void AddStep(const ScriptedTouchStep& step);
  // One finger stroke: down at the first point, moves through the middle points, up at the last.
  void AddStroke(const std::vector<TimedTouchPoint>& points);
  void AddTap(double time, Vec2 position, double holdSeconds = 0.1);

  // Feeds every step due at or before now, once. Call it after Input::BeginFrame().
  void Update(double now);
  bool IsFinished() const { return next >= steps.size(); }
  // Steps are fed with their own times (on the Input::StepTime clock), as a window's events are.
  bool IsTimed = false;
  // Added to the steps' times when they are fed timed: from the script's own clock to the
  // StepTime clock.
  double TimeOffset = 0;
  void Clear();

private:
  std::vector<ScriptedTouchStep> steps;
  std::size_t next = 0;
};

}  // namespace engine
