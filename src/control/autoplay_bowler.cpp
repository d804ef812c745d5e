#include "control/autoplay_bowler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "control/bowl_camera.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "lane/lane_geometry.h"
#include "rules/bowl_limits.h"

using engine::TimedTouchPoint;
using engine::Vec2;

namespace {
// The strokes' pace: one touch point per 60 Hz frame, the pauses a person makes between them.
constexpr double PointInterval = 1.0 / 60.0;
constexpr double DragSeconds = 0.25;
constexpr double PauseSeconds = 0.15;
constexpr double HoldSeconds = 0.1;       // on the ball before the backswing
constexpr double BackswingSeconds = 0.25;
constexpr float BackswingScreenHeights = 0.1f;
constexpr float PushTopFraction = 0.03f;  // the push ends near the top of the screen
constexpr double FollowThroughSeconds = 0.15;
// How far behind the finger the chasing ball runs, in seconds of the push.
constexpr double LagSeconds = 0.08;
// A flick's push, in touch points: long enough to show its pace, short enough that the ball is
// still well behind the finger when it lifts.
constexpr int FlickPoints = 4;

// Where on the screen each setting drag starts: the middle of its band (fractions of the screen;
// see BowlCameraSceneValues).
constexpr float DirectionDragY = 0.5f;
constexpr float PositionDragY = 0.91f;
constexpr float SpinDragStartY = 0.80f;
constexpr float SpinDragX = 0.06f;  // in from the left or right edge

// Moves from a to b at constant speed, one point per frame, both ends included.
void AppendMove(std::vector<TimedTouchPoint>& stroke, double t0, Vec2 a, Vec2 b, double seconds) {
  int steps = std::max(1, static_cast<int>(std::lround(seconds / PointInterval)));
  for (int i = 0; i <= steps; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(steps);
    stroke.push_back({t0 + i * PointInterval, a + (b - a) * f});
  }
}

// A drag as a person does it: down, a moment still, the move, a moment still, up.
double AddDrag(engine::ScriptedTouchSource& touches, double t, Vec2 a, Vec2 b) {
  std::vector<TimedTouchPoint> stroke{{t, a}};
  AppendMove(stroke, t + PointInterval, a, b, DragSeconds);
  double end = stroke.back().Time;
  stroke.push_back({end + PointInterval, b});
  stroke.push_back({end + 2 * PointInterval, b});
  touches.AddStroke(stroke);
  return stroke.back().Time;
}
}  // namespace

float AimThroughBoardAtArrows(float stanceX, float stanceZ, float board, bool leftHanded) {
  float x = lane_geometry::AlleyDimensions{}.XAtBoard(board, leftHanded);
  return engine::Rad2Deg(std::atan2(x - stanceX, lane_geometry::ArrowsZ - stanceZ));
}

AutoplayBowler::AutoplayBowler(std::uint32_t seed, const AutoplayVariation& variation_)
    : variation(variation_), random(seed) {}

float AutoplayBowler::Gaussian(float sigma) {
  if (sigma <= 0) return 0;
  // Box–Muller from two uniform values; the first kept away from zero.
  float u1 = std::max(random.Value(), 1e-7f);
  float u2 = random.Value();
  return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * engine::Pi * u2);
}

double AutoplayBowler::ScriptShot(const AutoplayShot& shot, const BowlCamera& controls,
                                  engine::ScriptedTouchSource& touches, double startTime) {
  // Where on the screen the drags go, and how long they are for what they set.
  const float w = static_cast<float>(engine::Input::ScreenWidth());
  const float h = static_cast<float>(engine::Input::ScreenHeight());
  const DragScreenSize drag = DragScreenFor(w, h);
  double t = startTime;

  // Stance: a drag across the screen width moves it 1.2 m.
  float stanceX = std::clamp(shot.StanceX + Gaussian(variation.StanceMetres), controls.BallBowlPositionLeftBound,
                             controls.BallBowlPositionRightBound);
  float stanceMove = stanceX - controls.BallBowlPosition.x;
  if (std::fabs(stanceMove) > 1e-5f) {
    float dx = stanceMove / StanceMetresPerScreenWidth * drag.Width;
    t = AddDrag(touches, t, {w / 2 - dx / 2, PositionDragY * h}, {w / 2 + dx / 2, PositionDragY * h}) + PauseSeconds;
  }
  // Aim: a drag across the screen width turns it 10 degrees.
  float aim = std::clamp(shot.AimDegrees + Gaussian(variation.AimDegrees), -MaxAimDegrees, MaxAimDegrees);
  float turn = aim - controls.BallBowlRotation.y;
  if (std::fabs(turn) > 1e-5f) {
    float dx = turn / AimDegreesPerScreenWidth * drag.Width;
    t = AddDrag(touches, t, {w / 2 - dx / 2, DirectionDragY * h}, {w / 2 + dx / 2, DirectionDragY * h}) + PauseSeconds;
  }
  // Spin: up the right control for a positive setting, up the left one for a negative one;
  // a drag over the screen height changes it 200 degrees.
  float spin = std::clamp(shot.SpinDegrees + Gaussian(variation.SpinDegrees), -MaxSpinDegrees, MaxSpinDegrees);
  float spinChange = spin - controls.BallBowlRotation.z;
  if (std::fabs(spinChange) > 1e-4f) {
    // A left-hander's bands turn the other way.
    float x = (spinChange > 0) != controls.IsLeftHanded() ? (1 - SpinDragX) * w : SpinDragX * w;
    float dy = std::fabs(spinChange) / SpinDegreesPerScreenHeight * drag.Height;
    t = AddDrag(touches, t, {x, SpinDragStartY * h}, {x, SpinDragStartY * h - dy}) + PauseSeconds;
  }

  // The swing: down on the ball, a backswing, and a push up the screen at the pace that gives
  // the speed; the finger drifts a little sideways, as fingers do.
  std::optional<engine::Vec3> onScreen = controls.Camera().WorldToScreen(controls.BallBowlPosition, w, h);
  Vec2 ball = onScreen ? Vec2{onScreen->x, onScreen->y} : Vec2{w / 2, 0.75f * h};
  float drift = Gaussian(variation.DriftScreenWidths) * drag.Width;
  float speed = std::clamp(shot.Speed * (1 + Gaussian(variation.SpeedShare)), 1.0f, 20.0f);
  Vec2 low = ball + Vec2{drift / 2, BackswingScreenHeights * drag.Height};
  std::vector<TimedTouchPoint> swing{{t, ball}, {t + HoldSeconds, ball}};
  AppendMove(swing, t + HoldSeconds + PointInterval, ball, low, BackswingSeconds);
  // A tall screen leaves room for the ball to cross the line while the finger still pushes,
  // and the finger waits at the top. A short (landscape) screen has not: the finger would reach
  // the top with the ball past the last half metre but still short of its pace, and be let go
  // there at the ball's own lower speed. So there it flicks: a short push at the pace, lifted
  // while the ball is still catching up, and the ball carries on to the line at the finger's
  // pace.
  const float reachMetres = (low.y - PushTopFraction * h) / drag.Height * SwingMetresPerScreenHeight;
  const float neededMetres = -controls.BallBowlPosition.z + BackswingScreenHeights * SwingMetresPerScreenHeight +
                             speed * static_cast<float>(LagSeconds);
  const bool isFlick = reachMetres < neededMetres;
  // The push runs a whole number of frames at exactly the pace, up to near the top.
  float pixelsPerPoint = PushSpeedFor(speed) * drag.Height * static_cast<float>(PointInterval);
  int points = std::max(1, static_cast<int>((low.y - PushTopFraction * h) / pixelsPerPoint));
  if (isFlick) points = std::min(points, FlickPoints);
  Vec2 top{ball.x + drift, low.y - pixelsPerPoint * static_cast<float>(points)};
  AppendMove(swing, swing.back().Time + PointInterval, low, top, points * PointInterval);
  if (!isFlick) swing.push_back({swing.back().Time + FollowThroughSeconds, top});
  touches.AddStroke(swing);
  return swing.back().Time;
}
