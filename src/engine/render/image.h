// An RGBA8 picture in memory, sRGB-encoded, row 0 first (row 0 is texture coordinate v = 0).
// Colours passed in and out are linear, so generators can mix light correctly.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

float SrgbToLinear(float encoded);
float LinearToSrgb(float linear);
// Linear colour from 0-255 sRGB components (as colour pickers give them).
Vec3 SrgbColour(int r, int g, int b);
Vec3 MixColour(const Vec3& a, const Vec3& b, float t);

struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width * Height * 4

  Image() = default;
  Image(int width, int height);

  bool Empty() const { return Width <= 0 || Height <= 0; }
  void SetLinear(int x, int y, const Vec3& colour, float alpha = 1.0f);
  Vec3 GetLinear(int x, int y) const;
  float GetAlpha(int x, int y) const;
  // Blends colour over the pixel by coverage (0..1), in linear light.
  void Blend(int x, int y, const Vec3& colour, float coverage);
};

}  // namespace engine
