#include "lane/pin_shape.h"

#include <array>
#include <cmath>
#include <vector>

#include "lane/lane_geometry.h"

namespace {

// The regulation pin's outline (diameter by height above the base, inches).
constexpr std::array<PinProfilePoint, 16> Profile{{
    {0.0f, 2.250f},
    {0.75f, 2.828f},
    {2.25f, 3.906f},
    {3.375f, 4.510f},
    {4.5f, 4.766f},
    {5.875f, 4.563f},
    {7.25f, 3.703f},
    {8.625f, 2.472f},
    {9.375f, 1.965f},
    {10.0f, 1.797f},
    {10.875f, 1.870f},
    {11.75f, 2.094f},
    {13.5f, 2.547f},
    {14.25f, 2.250f},
    {14.75f, 1.600f},
    {15.0f, 0.800f},
}};

// Two convex pieces, each the round hull of some of the profile's rings: the body from the base
// over the belly to the neck, and the head from the neck to the top. The outline is convex all
// the way from the base to the neck, so one piece loses nothing there; few pieces of few rings
// keep pin-on-pin contacts cheap (a ring costs what one hull vertex costs, a piece a contact
// test per touching piece). The hull across the waist above the belly is at most 0.14 in too full.
// Profile point indices of each piece's rings; −1 ends a shorter list.
constexpr std::array<std::array<int, 8>, 2> Pieces{{{0, 1, 2, 3, 4, 5, 6, 9}, {9, 11, 12, 14, 15, -1, -1, -1}}};

}  // namespace

std::span<const PinProfilePoint> PinProfile() { return Profile; }

float PinDiameterAt(float height) {
  float inches = height / lane_geometry::Inch;
  if (inches <= Profile.front().HeightInches) return Profile.front().DiameterInches * lane_geometry::Inch;
  for (std::size_t i = 1; i < Profile.size(); ++i) {
    if (inches <= Profile[i].HeightInches) {
      const PinProfilePoint& a = Profile[i - 1];
      const PinProfilePoint& b = Profile[i];
      float t = (inches - a.HeightInches) / (b.HeightInches - a.HeightInches);
      return (a.DiameterInches + t * (b.DiameterInches - a.DiameterInches)) * lane_geometry::Inch;
    }
  }
  return 0;
}

std::unique_ptr<engine::Shape> MakePinShape() {
  auto compound = engine::Shape::Compound();
  compound->Name = "Pin";
  for (const auto& indices : Pieces) {
    std::vector<engine::HullRing> rings;
    for (int p : indices) {
      if (p < 0) break;
      const PinProfilePoint& point = Profile[static_cast<std::size_t>(p)];
      rings.push_back({point.HeightInches * lane_geometry::Inch, 0.5f * point.DiameterInches * lane_geometry::Inch});
    }
    auto hull = engine::Shape::RingHull(rings);
    if (hull) {
      hull->Name = "Pin";
      compound->AddChild(std::move(hull));
    }
  }
  return compound;
}
