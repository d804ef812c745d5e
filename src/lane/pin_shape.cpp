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

// Three convex pieces, each the hull of some of the profile's rings: base to belly, belly to
// neck, neck to top. Few pieces with few points keep pin-on-pin contacts cheap; the hull across
// the waist above the belly is at most 0.14 in too full.
// Profile point indices of each piece's rings; −1 ends a shorter list.
constexpr std::array<std::array<int, 5>, 3> Pieces{{{0, 1, 2, 3, 4}, {4, 5, 6, 9, -1}, {9, 11, 12, 14, 15}}};

constexpr int RingSides = 8;
// Each ring is a polygon; widening it a little gives it the area of the true circle.
const float RingAreaScale =
    std::sqrt(engine::Pi / (0.5f * RingSides * std::sin(2 * engine::Pi / RingSides)));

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
  for (const auto& rings : Pieces) {
    std::vector<engine::Vec3> points;
    for (int p : rings) {
      if (p < 0) break;
      float y = Profile[static_cast<std::size_t>(p)].HeightInches * lane_geometry::Inch;
      float r = 0.5f * Profile[static_cast<std::size_t>(p)].DiameterInches * lane_geometry::Inch *
                RingAreaScale;
      for (int s = 0; s < RingSides; ++s) {
        float a = 2 * engine::Pi * static_cast<float>(s) / RingSides;
        points.push_back({r * std::cos(a), y, r * std::sin(a)});
      }
    }
    auto hull = engine::Shape::ConvexHull(points);
    if (hull) {
      hull->Name = "Pin";
      compound->AddChild(std::move(hull));
    }
  }
  return compound;
}
