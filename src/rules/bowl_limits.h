// The limits and gains of a release, named once for the bowl controls, the built-in bowler, the
// AI search and the lane tools: how far the aim turns, how much spin a setting gives, the speed
// range of a release, and how far a drag on the screen moves each control.
#pragma once

// The aim turns the ball's line up to this either way (degrees; right is positive).
inline constexpr float MaxAimDegrees = 7.0f;
// The spin setting rolls the ball's axis up to this either way (degrees).
inline constexpr float MaxSpinDegrees = 45.0f;
// A release's speed (m/s): slower swings go out at the least, faster ones at the most.
inline constexpr float MinReleaseSpeed = 5.0f;
inline constexpr float MaxReleaseSpeed = 14.0f;

// The drags of the bowl controls: the change for a drag across the whole screen width (stance,
// aim, the sideways drift of a swing) or height (spin).
inline constexpr float StanceMetresPerScreenWidth = 1.2f;
inline constexpr float AimDegreesPerScreenWidth = 10.0f;
inline constexpr float SpinDegreesPerScreenHeight = 200.0f;
inline constexpr float DriftSpinDegreesPerScreenWidth = 75.0f;
// A swing moves the ball's target this far for a drag over the screen height.
inline constexpr float SwingMetresPerScreenHeight = 2.25f;

// The screen lengths those drags are measured against: the shorter side where a gain names the
// width, the longer side where it names the height. The gains were made for an upright screen;
// measured this way, one finger motion on one screen sets the same stance, aim, spin and speed
// whichever way the screen is turned (on a landscape screen the height is the short side, and
// every drag would count 1.78 times as much).
struct DragScreenSize {
  float Width;
  float Height;
};
constexpr DragScreenSize DragScreenFor(float width, float height) {
  return width <= height ? DragScreenSize{width, height} : DragScreenSize{height, width};
}

// The ball's spin from a spin setting (degrees): forward roll fading from this many rad/s at no
// setting to the lesser figure at the most, and side spin per degree of the setting.
inline constexpr float ForwardRollAtNoSpin = 20.0f;
inline constexpr float ForwardRollAtMostSpin = 5.0f;
inline constexpr float SideSpinPerSpinDegree = 0.8f;
