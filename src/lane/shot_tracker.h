// The lane's tracking of one ball: fed the ball's state after every physics step from the
// release to the pins, it measures what a centre's lane-tracking system shows (speed at release
// and at the pins, board at the arrows, breakpoint, entry angle, board at the pins). The live
// ball (Ball) and the off-line shot (RunLaneShot) both measure through it, so the game's card
// and sixtyfeet-tool lane shot always tell the same figures for the same release.
#pragma once
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "lane/lane_geometry.h"

struct ShotFigures {
  float SpeedRelease = 0;   // m/s
  float SpeedAtPins = 0;    // m/s
  float BoardAtArrows = 0;
  float BreakpointFeet = 0;
  float BreakpointBoard = 0;
  float EntryAngle = 0;     // degrees towards the pocket side at the pins
  float LaunchAngle = 0;    // the same just after the release
  float BoardAtPins = 0;    // where the path meets the head pin's row
  std::optional<float> RollFeet;  // where the skid ended (no slip at the contact)
  float HookBoards = 0;     // boards from the breakpoint back to the pins
  // The hook over the whole path: the most boards the ball came towards the pocket side from
  // the line it was on at the arrows, before the pins or the gutter. A ball that hooked into
  // the gutter shows it here, where its last direction (along the gutter) shows nothing; a
  // straight ball across the lane has none.
  float PathHookBoards = 0;
  bool Gutter = false;       // dropped into a gutter before the pins
  bool HitPins = false;
  bool ReachedPins = false;  // touched a pin or crossed the head pin's row
  float TimeToPins = 0;      // s from release to the first pin contact (or the head pin's row)
  bool LeftHanded = false;   // boards counted from the left gutter
};

class ShotTracker {
public:
  struct Sample {
    float Time;  // s since the release
    engine::Vec3 Position;
    engine::Vec3 Velocity;
  };

  // Starts at the release: the ball's state just as it is let go.
  ShotTracker(const lane_geometry::AlleyDimensions& alley, bool leftHanded, const engine::Vec3& position,
              const engine::Vec3& velocity, const engine::Vec3& angularVelocity);

  // The ball's state after one more physics step of dt; touchedPin when the ball met a pin
  // during that step. Steps after the pins are ignored.
  void Step(float dt, const engine::Vec3& position, const engine::Vec3& velocity,
            const engine::Vec3& angularVelocity, bool touchedPin);

  bool ReachedPins() const { return figures.ReachedPins; }
  // The figures so far, with the breakpoint found on the path up to now.
  ShotFigures Figures() const;
  // The ball's path from the release to the pins, one sample per step.
  const std::vector<Sample>& Path() const { return path; }

  // A right-hander's ball spins so that it hooks to the left (spin about its direction of travel
  // is positive); a ball spinning the other way is a left-hander's.
  static bool IsLeftHandedRelease(const engine::Vec3& velocity, const engine::Vec3& angularVelocity);

private:
  float Board(float x) const { return alley.BoardAt(x, figures.LeftHanded); }

  lane_geometry::AlleyDimensions alley;
  ShotFigures figures;
  std::vector<Sample> path;
  engine::Vec3 lastPosition;
  engine::Vec3 lastVelocity;
  engine::Vec3 lastAngularVelocity;
  float time = 0;
  bool arrowsSeen = false;
  float arrowsX = 0;      // where the ball crossed the arrows
  float arrowsSlope = 0;  // and its sideways metres per metre down the lane there
};

// The figures as sixtyfeet-tool lane shot and the headless game's "shots" print them (SI units,
// rounded to what a tracking system shows).
nlohmann::ordered_json ShotFiguresJson(const ShotFigures& figures);
