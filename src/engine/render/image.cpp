#include "engine/render/image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

float SrgbToLinear(float c) {
  c = Clamp01(c);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float l) {
  l = Clamp01(l);
  return l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.0f / 2.4f) - 0.055f;
}

Vec3 SrgbColour(int r, int g, int b) {
  return {SrgbToLinear(r / 255.0f), SrgbToLinear(g / 255.0f), SrgbToLinear(b / 255.0f)};
}

Vec3 MixColour(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

namespace {
// Decoding is done per pixel for every blend, so it goes through a table.
const std::array<float, 256>& DecodeTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = SrgbToLinear(i / 255.0f);
    return t;
  }();
  return table;
}

std::uint8_t Encode(float linear) {
  return static_cast<std::uint8_t>(std::lround(LinearToSrgb(linear) * 255.0f));
}
}  // namespace

Image::Image(int width, int height)
    : Width(std::max(width, 0)), Height(std::max(height, 0)),
      Pixels(static_cast<std::size_t>(Width) * Height * 4, 255) {}

void Image::SetLinear(int x, int y, const Vec3& c, float alpha) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  std::uint8_t* p = &Pixels[(static_cast<std::size_t>(y) * Width + x) * 4];
  p[0] = Encode(c.x);
  p[1] = Encode(c.y);
  p[2] = Encode(c.z);
  p[3] = static_cast<std::uint8_t>(std::lround(Clamp01(alpha) * 255.0f));
}

Vec3 Image::GetLinear(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return {};
  const std::uint8_t* p = &Pixels[(static_cast<std::size_t>(y) * Width + x) * 4];
  const auto& t = DecodeTable();
  return {t[p[0]], t[p[1]], t[p[2]]};
}

float Image::GetAlpha(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  return Pixels[(static_cast<std::size_t>(y) * Width + x) * 4 + 3] / 255.0f;
}

void Image::Blend(int x, int y, const Vec3& colour, float coverage) {
  if (coverage <= 0) return;
  SetLinear(x, y, MixColour(GetLinear(x, y), colour, Clamp01(coverage)), GetAlpha(x, y));
}

}  // namespace engine
