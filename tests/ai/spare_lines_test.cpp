// Straight spare lines by geometry: across the lane and through the pins.
#include <gtest/gtest.h>

#include <cmath>

#include "ai/spare_lines.h"
#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"

TEST(SpareLines, CrossTheLaneThroughTheStandingPins) {
  const std::vector<engine::Vec3> spots = ComputePinPositions(10, {0, 0, lane_geometry::HeadPinZ});
  struct Case {
    const char* Name;
    std::vector<int> Standing;
    int StanceSide;  // −1 the left of the approach, +1 the right, 0 either
  };
  const Case cases[] = {
      {"10 pin", {9}, -1}, {"7 pin", {6}, 1}, {"3-6-10", {2, 5, 9}, -1}, {"2-4-7", {1, 3, 6}, 1}, {"5 pin", {4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<engine::Vec3> standing;
    for (int pin : c.Standing) standing.push_back(spots[static_cast<std::size_t>(pin)]);
    std::vector<SpareLine> lines = RankedSpareLines(standing, 3);
    ASSERT_EQ(lines.size(), 3u);
    const SpareLine& best = lines.front();
    if (c.StanceSide != 0) {
      EXPECT_GT(best.StanceX * static_cast<float>(c.StanceSide), 0.3f);
    }
    // The ball meets the front pin (ball and pin radii: 16.9 cm between centres).
    EXPECT_LT(std::fabs(best.TargetX - standing.front().x), 0.16f);
    EXPECT_GE(SpareLineCoverage(best, standing), SpareLineCoverage(lines[1], standing));
    AutoplayShot shot = StraightShotAlong(best);
    EXPECT_EQ(shot.SpinDegrees, 0);
    EXPECT_LE(std::fabs(shot.AimDegrees), 7);
  }
  EXPECT_TRUE(RankedSpareLines({}, 3).empty());
}
