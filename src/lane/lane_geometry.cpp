#include "lane/lane_geometry.h"

#include <algorithm>
#include <cmath>

#include "lane/pin_rack_layout.h"

namespace lane_geometry {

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

}  // namespace lane_geometry
