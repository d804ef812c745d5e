#include "looks/pin_profile.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace looks {

using namespace engine;

namespace {

// Diameters (in) at heights (in) along the body, from the regulation pin's published
// stations, up to the widest point of the head; above it the head is a rounded cap.
constexpr std::array<std::pair<float, float>, 15> BodyStations{{
    {0.0f, 2.250f},  {0.375f, 2.560f}, {0.75f, 2.828f},  {2.25f, 3.906f},   {3.375f, 4.510f},
    {4.5f, 4.766f},  {5.875f, 4.563f}, {7.25f, 3.703f},  {8.625f, 2.472f},  {9.375f, 1.965f},
    {10.0f, 1.800f}, {10.875f, 1.870f}, {11.75f, 2.250f}, {12.5f, 2.470f},   {13.25f, 2.530f},
}};
constexpr float HeadWidestInches = 13.25f;
constexpr float TopInches = 15.0f;

// Monotone cubic (Fritsch-Carlson) through the stations: smooth, and no overshoot past the
// belly or the neck.
float BodyDiameter(float h) {
  const auto& s = BodyStations;
  const std::size_t n = s.size();
  if (h <= s.front().first) return s.front().second;
  if (h >= s.back().first) return s.back().second;
  std::array<float, 15> slope{};
  std::array<float, 14> secant{};
  for (std::size_t i = 0; i + 1 < n; ++i) {
    secant[i] = (s[i + 1].second - s[i].second) / (s[i + 1].first - s[i].first);
  }
  slope[0] = secant[0];
  slope[n - 1] = secant[n - 2];
  for (std::size_t i = 1; i + 1 < n; ++i) {
    slope[i] = secant[i - 1] * secant[i] <= 0 ? 0 : (secant[i - 1] + secant[i]) * 0.5f;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (secant[i] == 0) {
      slope[i] = slope[i + 1] = 0;
      continue;
    }
    float a = slope[i] / secant[i], b = slope[i + 1] / secant[i];
    float r = a * a + b * b;
    if (r > 9) {
      float t = 3 / std::sqrt(r);
      slope[i] = t * a * secant[i];
      slope[i + 1] = t * b * secant[i];
    }
  }
  std::size_t i = 0;
  while (i + 2 < n && h > s[i + 1].first) ++i;
  float x0 = s[i].first, x1 = s[i + 1].first, dx = x1 - x0, t = (h - x0) / dx;
  float t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * s[i].second + (t3 - 2 * t2 + t) * dx * slope[i] +
         (-2 * t3 + 3 * t2) * s[i + 1].second + (t3 - t2) * dx * slope[i + 1];
}

// Distance of p from the segment a-b in the (radius, height) plane.
float DistanceToSegment(const ProfilePoint& p, const ProfilePoint& a, const ProfilePoint& b) {
  const float dr = b.Radius - a.Radius, dh = b.Height - a.Height;
  const float lengthSquared = dr * dr + dh * dh;
  float t = lengthSquared > 0 ? ((p.Radius - a.Radius) * dr + (p.Height - a.Height) * dh) / lengthSquared : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float er = a.Radius + t * dr - p.Radius, eh = a.Height + t * dh - p.Height;
  return std::sqrt(er * er + eh * eh);
}

// Douglas-Peucker: keeps the point between first and last that lies farthest from their chord
// when it lies farther than tolerance, and so on into both halves.
void KeepFarPoints(const std::vector<ProfilePoint>& points, std::size_t first, std::size_t last, float tolerance,
                   std::vector<bool>& keep) {
  if (last <= first + 1) return;
  std::size_t farthest = first;
  float worst = -1;
  for (std::size_t i = first + 1; i < last; ++i) {
    const float d = DistanceToSegment(points[i], points[first], points[last]);
    if (d > worst) {
      worst = d;
      farthest = i;
    }
  }
  if (worst <= tolerance) return;
  keep[farthest] = true;
  KeepFarPoints(points, first, farthest, tolerance, keep);
  KeepFarPoints(points, farthest, last, tolerance, keep);
}

}  // namespace

float PinDiameterInchesAt(float h) {
  if (h < 0 || h > TopInches) return 0;
  if (h <= HeadWidestInches) return BodyDiameter(h);
  // The head: a quarter ellipse from the widest point to the top.
  float r = BodyStations.back().second * 0.5f;
  float t = (h - HeadWidestInches) / (TopInches - HeadWidestInches);
  return 2 * r * std::sqrt(std::max(0.0f, 1 - t * t));
}

std::vector<ProfilePoint> RegulationPinProfile(int samples) {
  samples = std::max(samples, 8);
  constexpr float m = 0.0254f;
  std::vector<ProfilePoint> profile;
  // Body in even steps, the head in even angle steps so the dome stays round.
  const int bodySamples = samples * 3 / 4, headSamples = samples - bodySamples;
  for (int i = 0; i <= bodySamples; ++i) {
    float h = HeadWidestInches * i / bodySamples;
    profile.push_back({0.5f * PinDiameterInchesAt(h) * m, h * m});
  }
  float r = BodyStations.back().second * 0.5f, cap = TopInches - HeadWidestInches;
  for (int i = 1; i <= headSamples; ++i) {
    float a = 0.5f * Pi * i / headSamples;
    profile.push_back({r * std::cos(a) * m, (HeadWidestInches + cap * std::sin(a)) * m});
  }
  profile.back().Radius = 0;
  return profile;
}

std::vector<ProfilePoint> PlainPinProfile(float toleranceMetres) {
  const std::vector<ProfilePoint> fine = RegulationPinProfile(144);
  std::vector<bool> keep(fine.size(), false);
  keep.front() = keep.back() = true;
  KeepFarPoints(fine, 0, fine.size() - 1, std::max(toleranceMetres, 1e-5f), keep);
  std::vector<ProfilePoint> plain;
  for (std::size_t i = 0; i < fine.size(); ++i) {
    if (keep[i]) plain.push_back(fine[i]);
  }
  return plain;
}

}  // namespace looks
