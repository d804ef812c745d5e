// The alley's dimensions in one place, for the physics world, the renderer and the tools.
// Regulation ten-pin figures; axes x to the bowler's right, y up, z down the lane, z = 0 the foul
// line, the lane surface at y = 0; metres.
#pragma once
#include <array>

#include "engine/math.h"
#include "lane/unit_conversion_helper.h"

namespace lane_geometry {

constexpr float Inch = 0.0254f;
constexpr float Foot = 0.3048f;

// The lane: 41.5 in wide, 39 boards.
constexpr int BoardCount = 39;
constexpr float LaneWidth = 41.5f * Inch;
constexpr float BoardWidth = LaneWidth / BoardCount;
constexpr float LaneThickness = 0.1f;

// The approach behind the foul line, wide enough to stand on beside the lane.
constexpr float ApproachLength = 16 * Foot;
constexpr float ApproachStartZ = -ApproachLength;

// The aiming arrows, on boards 5, 10, … 35 about 15 ft past the foul line.
constexpr float ArrowsZ = 15 * Foot;

// The head pin's spot; the pin deck begins a foot before it. From there on the gutters are flat
// and the kickbacks stand beside them.
constexpr float HeadPinZ = 60 * Foot;
constexpr float PinDeckStartZ = HeadPinZ - 1 * Foot;
// The ten-pin deck ends at the pit 62 ft 10 3/16 in from the foul line: 3 1/16 in behind the
// back row's spots. The 7 and 10 spots are 2.75 in from the lane's edges.
constexpr float PitBehindLastRow = (34 + 3.0f / 16 - 3 * 10.375f) * Inch;
constexpr float OuterSpotToLaneEdge = 2.75f * Inch;
constexpr float TenPinPitStartZ = 62 * Foot + (10 + 3.0f / 16) * Inch;

// Gutters: 9.25 in wide and 1.875 in deep, a round channel along the lane, flat at the deck.
constexpr float GutterWidth = 9.25f * Inch;
constexpr float GutterDepth = 1.875f * Inch;
constexpr int GutterArcSegments = 6;

// The capping beside each gutter keeps a ball in it.
constexpr float CappingWidth = 0.1f;
constexpr float CappingHeight = 0.1f;

// Kickbacks: the side walls at the pin deck and the pit.
constexpr float KickbackThickness = 0.05f;
constexpr float KickbackHeight = 0.9f;
constexpr float KickbackStartZ = PinDeckStartZ;

// The pit behind the deck: a floor below the lane and the rear cushion hanging at its back.
constexpr float PitFloorY = -0.25f;
constexpr float PitFloorThickness = 0.1f;
constexpr float PitLength = 0.76f;  // deck end to the rear cushion's face
constexpr float RearCushionThickness = 0.1f;
constexpr float RearCushionTop = 0.9f;

// The masking unit hides the pinsetter; the pinsetter's frame above the deck catches flying pins.
constexpr float MaskingUnitZ = HeadPinZ - 1.2f;  // front face
constexpr float MaskingUnitThickness = 0.05f;
constexpr float MaskingUnitBottom = 0.9f;
constexpr float MaskingUnitTop = 1.6f;
constexpr float PinsetterCeilingY = 0.9f;

// The sweep hangs from a hinge across the deck in front of the head pin: straight down when
// dropped, swung up towards the bowler when lifted. Like a real pinsetter's it is a low board
// across the deck held by an arm at each side over the gutters, so a bowler sees the standing
// pins' heads and necks over the dropped board (its top is 6 in up, below the pins' shoulders at
// 7.25 in) and the arms cover no pin. A deep rack hangs it from higher up, just under the
// pinsetter's ceiling, so the lifted sweep lies tucked behind the masking unit and the whole
// rack can be seen under it; the dropped board is the same for every rack.
constexpr float SweepPivotY = 0.56f;
constexpr float DeepRackSweepPivotY = 0.85f;
constexpr float SweepPivotZ = HeadPinZ - 0.22f;
constexpr float SweepBarBottomY = 0.06f;  // the dropped board's bottom edge, clear of the deck
constexpr float SweepBarLength = SweepPivotY - SweepBarBottomY;  // from the pivot down
constexpr float SweepBarThickness = 0.03f;
constexpr float SweepBoardHeight = 0.09f;  // bottom edge to top edge
constexpr float SweepArmWidth = 0.04f;
constexpr float SweepBarMass = 5;
constexpr float SweepLiftedDegrees = 90;
constexpr float SweepDroppedDegrees = 0;

// Trigger volumes on the ball's path, across the lane and both gutters: the ball sensor 15 ft
// before the pins (so the replay shows the ball's last curve into the pins), the sweep sensor at
// the sweep bar.
constexpr float BallSensorZ = HeadPinZ - 15 * Foot;
constexpr float SweepBallSensorZ = SweepPivotZ;
constexpr float SensorDepth = 0.3f;   // along z
constexpr float SensorHeight = 0.35f;

// Pins: 15 in tall, regulation profile, 3 lb 8 oz (the middle of the allowed 3 lb 6 oz to 3 lb 10
// oz), centre of gravity 5 3/4 in above the base (allowed: 5 40/64 to 5 60/64 in). The moments of
// inertia follow from the profile as a solid of one density about that centre of gravity (about
// 0.0131 kg m^2 end over end, 0.0019 about the pin's own axis).
constexpr float PinHeight = 15 * Inch;
constexpr float PinWeightInPounds = 3.5f;
constexpr float PinCenterOfMassHeight = 5.75f * Inch;
// Rack spacing: 12 in between neighbouring spots, 10.375 in between rows.
constexpr float PinSpacing = 12 * Inch;
constexpr float PinRowSpacing = 10.375f * Inch;
// A pinsetter's spotting tolerance: each pin stands up to this far from its spot (anywhere on a
// disc of this radius). A real pinsetter sets a pin within its 2 1/4 in spot, never exactly on the
// centre; without the misses neighbouring quarter boards jumped between no strikes and all.
constexpr float PinSpottingTolerance = 0.5f * Inch;

// Ball: 8.5 in across; a real ball's radius of gyration is about 2.5 in.
constexpr float BallRadius = 4.25f * Inch;
constexpr float BallRadiusOfGyration = 2.5f * Inch;
// The game's balls turn alike about every axis: the computer's tables were searched on such a
// ball. `lane shot --differential` tries a reactive ball's (up to 0.06 in between the axes).
constexpr float BallRadiusOfGyrationDifferential = 0;
constexpr float DefaultBallWeightInPounds = 15;

// The hundred-pin rack stands closer than the ten-pin one (7.2 in between spots).
constexpr float HundredPinRackScale = 0.6f;

// The widths and lengths that follow from the rack: the ten-pin rack gives the regulation
// alley; a larger rack gets a lane wide and long enough to hold it, with the same margins
// (outer spots 2.75 in from the edges, the pit 3 1/16 in behind the back row).
struct AlleyDimensions {
  float LaneHalfWidth = LaneWidth / 2;
  float AlleyHalfWidth = LaneWidth / 2 + GutterWidth;  // lane and both gutters; the kickbacks' faces
  float PitStartZ = TenPinPitStartZ;                  // end of the pin deck
  float RearCushionZ = TenPinPitStartZ + PitLength;    // its front face
  float PitEndZ = TenPinPitStartZ + PitLength + RearCushionThickness;
  float SweepPivotY = lane_geometry::SweepPivotY;  // the sweep's hinge height
  constexpr float SweepBarLength() const { return SweepPivotY - SweepBarBottomY; }

  // Board numbers as bowlers count them: from the right gutter for a right-hander (board 1 at
  // the right edge), from the left for a left-hander. Fractional: board b's centre is at b, its
  // edges at b ± 0.5, so 20 is the middle of a ten-pin lane and 17.5 the edge between boards 17
  // and 18.
  constexpr float BoardAt(float x, bool leftHanded = false) const {
    float fromEdge = leftHanded ? x + LaneHalfWidth : LaneHalfWidth - x;
    return fromEdge / BoardWidth + 0.5f;
  }
  constexpr float XAtBoard(float board, bool leftHanded = false) const {
    float fromEdge = (board - 0.5f) * BoardWidth;
    return leftHanded ? fromEdge - LaneHalfWidth : LaneHalfWidth - fromEdge;
  }
};

// The alley for a rack of pinCount pins with the head pin on its spot at HeadPinZ.
AlleyDimensions AlleyFor(int pinCount, float rackScale = 1);

// One solid piece of the sweep, in the sweep body's frame: that frame hangs with the dropped
// sweep, its origin halfway between the pivot and the bar's bottom edge. The physics shape, the
// drawn look and the tests' sight lines are all built from these boxes.
struct SweepBox {
  engine::Vec3 Center;
  engine::Vec3 HalfExtents;
};
constexpr std::size_t SweepBoxCount = 3;  // the board, the left and the right arm
std::array<SweepBox, SweepBoxCount> SweepBoxes(const AlleyDimensions& alley);

}  // namespace lane_geometry
