#include "lane/pin_rack_layout.h"

#include "lane/lane_geometry.h"

std::vector<engine::Vec3> ComputePinPositions(int pinCount, const engine::Vec3& pin1Position,
                                              float rackScale) {
  std::vector<engine::Vec3> positions;
  if (pinCount <= 0) return positions;
  positions.reserve(static_cast<std::size_t>(pinCount));
  const float halfStep = 0.5f * lane_geometry::PinSpacing * rackScale;  // 6 in
  const float step = lane_geometry::PinSpacing * rackScale;
  const float rowStep = lane_geometry::PinRowSpacing * rackScale;

  for (int row = 0; static_cast<int>(positions.size()) < pinCount; ++row) {
    int remaining = pinCount - static_cast<int>(positions.size());
    int inRow = row + 1;
    // The last row is centred only when it holds fewer pins than the row before it.
    bool centred = remaining < row;
    if (centred) inRow = remaining;
    float startX = pin1Position.x - static_cast<float>(inRow - 1) * halfStep;
    float z = pin1Position.z + static_cast<float>(row) * rowStep;
    for (int i = 0; i < inRow && static_cast<int>(positions.size()) < pinCount; ++i) {
      positions.push_back({startX + static_cast<float>(i) * step, pin1Position.y, z});
    }
  }
  return positions;
}
