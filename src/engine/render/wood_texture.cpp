#include "engine/render/wood_texture.h"

#include <cmath>

#include "engine/render/texture_noise.h"

namespace engine {

using namespace texture_noise;

Image MakePlainWoodImage(const Vec3& tone, unsigned seed, int width, int height) {
  Image image(width, height);
  float z = static_cast<float>(seed % 97) * 1.31f;
  for (int y = 0; y < height; ++y) {
    float v = (y + 0.5f) / height;
    for (int x = 0; x < width; ++x) {
      float u = (x + 0.5f) / width;
      // Grain runs along u; the picture tiles both ways so planks of any length can repeat it.
      float wave = 1.8f * TileableNoise(u * 4, v * 4, z, 4, 4) + 0.6f * TileableNoise(u * 16, v * 16, z, 16, 16);
      float stripes = 0.5f + 0.5f * std::sin((v * 24.0f + wave) * 2 * Pi);
      float knot = 0.5f + 0.5f * TileableNoise(u * 32, v * 64, z + 5, 32, 64);
      float shade = 1.0f - 0.12f * stripes * stripes - 0.05f * knot;
      image.SetLinear(x, y, tone * shade);
    }
  }
  return image;
}

}  // namespace engine
