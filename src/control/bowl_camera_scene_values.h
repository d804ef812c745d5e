// The authored values of the bowl controls and the bowl camera in the ten-pin and hundred-pin
// scenes. Chosen so that the ball waits in the lower third of the screen with the lane and the
// pins above it in portrait and landscape, and so that both a right-handed and a left-handed
// bowler can reach the pocket from the centre stance with a hook (see pocket_shot.h).
#pragma once
#include "engine/math.h"
#include "lane/lane_geometry.h"

namespace BowlCameraSceneValues {

// Ball radius of an 8.5 in ball; the ball waits resting on the approach (top surface y = 0).
inline constexpr float BallRadius = lane_geometry::BallRadius;

// The stance: in the middle of the approach (board 20), 0.45 m behind the foul line. The ball
// follows the finger 2.25 m per screen height, so a push of a fifth of the screen above the
// touch-down carries it over the line and a quarter throws with room to spare; and as the
// stance lies ahead of z = −0.5, a finger lifted on the way forward at 5 m/s or more lets it
// go even before the line.
inline constexpr engine::Vec3 BallBowlPosition{0.0f, BallRadius, -0.45f};
// The stance may move across the approach between boards 5 and 35 (x = ∓0.40 m).
inline constexpr float BallBowlPositionLeftBound = -0.40f;
inline constexpr float BallBowlPositionRightBound = 0.40f;
// The aim looks straight down the lane, with no spin setting.
inline constexpr engine::Vec3 BallBowlRotation{0.0f, 0.0f, 0.0f};
// No spin about the vertical axis: the side spin alone makes the ball hook, and it is the same
// for both hands.
inline constexpr float BallBowlAngularVelocityY = 0.0f;

// The camera stands 2.5 m behind the stance with its eye 0.95 m above the approach (the camera
// height minus the stance height), looking at a point 0.70 m above the stance: the ball appears
// three quarters down the screen, the pins just above the middle. After a release the view turns
// to the head pin and zooms to 18 degrees.
inline constexpr float CameraHeight = 0.95f + BallRadius;
inline constexpr float CameraDistance = 2.5f;
inline constexpr float CameraLookHeight = 0.70f;
inline constexpr float CameraFieldOfView = 50.0f;  // vertical, degrees

// The four touch regions are flat boxes on a plane one metre in front of the camera, laid out in
// fractions of the screen height (0 top, 1 bottom) at the camera's field of view above, and
// reaching far past the screen's sides so they fill the screen's width in any aspect.
inline constexpr float ControlPlaneDistance = 1.0f;
// Thicker than the physics layer's collision margin (4 cm), which a box must exceed.
inline constexpr float ControlHalfDepth = 0.05f;
inline constexpr float ControlHalfReach = 3.0f;  // metres to each side on the control plane
// Direction: a band across the screen over the arrows on the lane (drag sideways to turn).
inline constexpr float DirectionControlTop = 0.38f;
inline constexpr float DirectionControlBottom = 0.62f;
// Spin: both sides of the ball's band (drag up or down); the middle column, where the ball is,
// is kept free of them.
inline constexpr float SpinControlTop = 0.62f;
inline constexpr float SpinControlBottom = 0.82f;
inline constexpr float SpinControlInnerEdge = 0.11f;  // metres from the centre on the plane
// Position: a band across the bottom of the screen (drag sideways to move the stance).
inline constexpr float PositionControlTop = 0.82f;
inline constexpr float PositionControlBottom = 1.05f;  // a little past the bottom edge

}  // namespace BowlCameraSceneValues
