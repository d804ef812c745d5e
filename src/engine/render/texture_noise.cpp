#include "engine/render/texture_noise.h"

#include <cmath>

#define STB_PERLIN_IMPLEMENTATION
#include "stb_perlin.h"

namespace engine::texture_noise {

float Noise(float x, float y, float z) { return stb_perlin_noise3(x, y, z, 0, 0, 0); }

float TileableNoise(float x, float y, float z, int wrapX, int wrapY) {
  return stb_perlin_noise3(x, y, z, wrapX, wrapY, 0);
}

float Fbm(float x, float y, float z, int octaves) {
  float sum = 0, amplitude = 0.5f, frequency = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * Noise(x * frequency, y * frequency, z * frequency + i * 7.31f);
    frequency *= 2;
    amplitude *= 0.5f;
  }
  return sum * 2.0f;
}

float Turbulence(float x, float y, float z, int octaves) {
  float sum = 0, amplitude = 0.5f, frequency = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * std::fabs(Noise(x * frequency, y * frequency, z * frequency + i * 3.17f));
    frequency *= 2;
    amplitude *= 0.5f;
  }
  return sum * 1.6f;
}

float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

float SmoothStep(float edge0, float edge1, float x) {
  float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

}  // namespace engine::texture_noise
