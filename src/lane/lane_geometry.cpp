#include "lane/lane_geometry.h"

#include <algorithm>
#include <cmath>

#include "lane/pin_rack_layout.h"

namespace lane_geometry {

using engine::Vec3;

AlleyDimensions AlleyFor(int pinCount, float rackScale) {
  AlleyDimensions alley;
  auto spots = ComputePinPositions(pinCount, {0, 0, HeadPinZ}, rackScale);
  float outermost = 0;
  float lastRowZ = HeadPinZ;
  for (const engine::Vec3& spot : spots) {
    outermost = std::max(outermost, std::fabs(spot.x));
    lastRowZ = std::max(lastRowZ, spot.z);
  }
  alley.LaneHalfWidth = std::max(LaneWidth / 2, outermost + OuterSpotToLaneEdge);
  alley.AlleyHalfWidth = alley.LaneHalfWidth + GutterWidth;
  alley.PitStartZ = std::max(TenPinPitStartZ, lastRowZ + PitBehindLastRow);
  alley.RearCushionZ = alley.PitStartZ + PitLength;
  alley.PitEndZ = alley.RearCushionZ + RearCushionThickness;
  if (pinCount > 10) alley.SweepPivotY = DeepRackSweepPivotY;
  return alley;
}

std::array<SweepBox, SweepBoxCount> SweepBoxes(const AlleyDimensions& alley) {
  // The frame's origin is halfway down: the pivot is at +length/2, the board's bottom at -length/2.
  const float length = alley.SweepBarLength();
  const float halfWidth = alley.AlleyHalfWidth - 0.02f;  // clear of the kickbacks
  const float halfThickness = SweepBarThickness / 2;
  const SweepBox board{{0, (SweepBoardHeight - length) / 2, 0}, {halfWidth, SweepBoardHeight / 2, halfThickness}};
  // Each arm from the board's top up to the pivot, at the board's ends over the gutter.
  const float armX = halfWidth - SweepArmWidth / 2;
  const Vec3 armHalf{SweepArmWidth / 2, (length - SweepBoardHeight) / 2, halfThickness};
  return {board, SweepBox{{-armX, SweepBoardHeight / 2, 0}, armHalf}, SweepBox{{armX, SweepBoardHeight / 2, 0}, armHalf}};
}

}  // namespace lane_geometry
