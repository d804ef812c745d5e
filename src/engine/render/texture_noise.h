// Noise and shape helpers shared by the texture generators.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/math.h"

namespace engine::texture_noise {

// Perlin noise in about -1..1, repeating never.
float Noise(float x, float y, float z);
// Noise that repeats every wrapX along x and wrapY along y (whole numbers up to 256), for
// pictures that tile.
float TileableNoise(float x, float y, float z, int wrapX, int wrapY);
// Sum of octaves, each twice the frequency and half the weight; about -1..1.
float Fbm(float x, float y, float z, int octaves);
// Sum of |noise| octaves, 0..about 1: billows and veins.
float Turbulence(float x, float y, float z, int octaves);
// A repeatable number in 0..1 from integers.
float Hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
float SmoothStep(float edge0, float edge1, float x);
// Coverage of a shape by the signed distance to its edge (negative inside), with a soft edge
// of the given width, so shapes drawn into textures are anti-aliased.
inline float Coverage(float signedDistance, float edgeWidth) {
  return Clamp01(0.5f - signedDistance / edgeWidth);
}

// How much of a pixel (of the given width, centred at x) a line of the given half-width centred
// at lineCentre covers: a box filter, so a thin line never vanishes between pixel centres.
inline float LineCoverage(float x, float lineCentre, float halfWidth, float pixelWidth) {
  float lo = std::max(x - pixelWidth * 0.5f, lineCentre - halfWidth);
  float hi = std::min(x + pixelWidth * 0.5f, lineCentre + halfWidth);
  return hi > lo ? Clamp01((hi - lo) / pixelWidth) : 0.0f;
}

}  // namespace engine::texture_noise
