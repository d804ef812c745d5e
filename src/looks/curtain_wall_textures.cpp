// The masking unit's faces above the pins: eleven looks drawn from noise and simple shapes.
// Walls are lit from behind in real alleys, so these are bright against the dark pit.
#include "looks/curtain_wall_textures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_noise.h"

namespace looks {

using namespace engine;
using namespace engine::texture_noise;

namespace {

// x, y in 0..1 (y up); aspect = width / height, so shapes can stay round.
Vec3 Classic(float x, float y, float aspect) {
  // Deep red panel with gold pinstripes and a row of white pin silhouettes.
  Vec3 c = MixColour(SrgbColour(120, 12, 24), SrgbColour(70, 6, 16), std::fabs(y - 0.5f) * 2);
  float edge = std::min(y, 1 - y);
  c = MixColour(c, SrgbColour(230, 180, 70), Coverage(std::fabs(edge - 0.09f) - 0.012f, 0.01f));
  float px = std::fmod(x * aspect * 1.2f, 1.0f) - 0.5f, py = y - 0.5f;
  // A pin shape: body ellipse plus head circle.
  float body = std::sqrt(px * px / 0.018f + (py + 0.06f) * (py + 0.06f) / 0.05f) - 1;
  float head = std::sqrt(px * px + (py - 0.2f) * (py - 0.2f)) - 0.065f;
  float neck = std::max(std::fabs(px) - 0.035f, std::fabs(py - 0.1f) - 0.08f);
  float pin = std::min(std::min(body * 0.1f, head), neck);
  return MixColour(c, SrgbColour(245, 240, 232), Coverage(pin, 0.008f));
}

Vec3 Cosmic(float x, float y, float aspect) {
  float n = Fbm(x * aspect * 1.5f, y * 1.5f, 0.5f, 5);
  float m = Fbm(x * aspect * 2.5f + 7, y * 2.5f, 1.5f, 4);
  Vec3 c = MixColour(SrgbColour(10, 6, 30), SrgbColour(90, 20, 120), SmoothStep(-0.3f, 0.6f, n));
  c = MixColour(c, SrgbColour(30, 160, 200), 0.6f * SmoothStep(0.2f, 0.8f, m));
  float star = Noise(x * aspect * 90, y * 90, 3);
  return MixColour(c, Vec3{1, 1, 1}, SmoothStep(0.6f, 0.72f, star));
}

Vec3 Retro(float x, float y, float aspect) {
  // Seventies bands and circles.
  Vec3 bands[4] = {SrgbColour(240, 170, 40), SrgbColour(220, 100, 30), SrgbColour(170, 50, 40), SrgbColour(90, 40, 60)};
  float wave = y + 0.06f * std::sin(x * aspect * 3.0f);
  int i = std::clamp(static_cast<int>(wave * 4), 0, 3);
  Vec3 c = bands[i];
  float cx = std::fmod(x * aspect, 1.0f) - 0.5f, cy = y - 0.5f;
  float r = std::sqrt(cx * cx + cy * cy);
  float ring = std::fabs(std::fmod(r * 8.0f, 1.0f) - 0.5f);
  return MixColour(c, SrgbColour(250, 235, 200), Coverage(r - 0.4f, 0.01f) * Coverage(ring - 0.18f, 0.05f));
}

Vec3 City(float x, float y, float aspect) {
  // Dusk sky over a skyline of lit windows.
  Vec3 c = MixColour(SrgbColour(250, 130, 70), SrgbColour(40, 30, 90), SmoothStep(0.2f, 1.0f, y));
  float column = std::floor(x * aspect * 14);
  float top = 0.25f + 0.5f * Hash01(static_cast<std::uint32_t>(column), 5);
  if (y < top) {
    c = SrgbColour(18, 16, 30);
    float wx = std::fmod(x * aspect * 14 * 6, 1.0f), wy = std::fmod(y * 40, 1.0f);
    bool lit = Hash01(static_cast<std::uint32_t>(x * aspect * 14 * 6), static_cast<std::uint32_t>(y * 40), 9) > 0.55f;
    if (lit && wx > 0.3f && wx < 0.7f && wy > 0.3f && wy < 0.7f) c = SrgbColour(255, 220, 130);
  }
  return c;
}

Vec3 Forest(float x, float y, float aspect) {
  Vec3 c = MixColour(SrgbColour(200, 230, 190), SrgbColour(90, 160, 200), y);
  // Three rows of fir silhouettes, nearer rows darker.
  for (int row = 0; row < 3; ++row) {
    float scale = 6.0f + row * 4.0f;
    float tx = x * aspect * scale + row * 0.37f;
    float cell = std::floor(tx), fx = tx - cell - 0.5f;
    float height = 0.5f + 0.35f * Hash01(static_cast<std::uint32_t>(cell), static_cast<std::uint32_t>(row)) - row * 0.12f;
    float tree = std::fabs(fx) * 2.2f - (height - y) / height * 0.9f;
    Vec3 green = MixColour(SrgbColour(60, 110, 80), SrgbColour(14, 40, 24), row / 2.0f);
    c = MixColour(c, green, Coverage(tree, 0.02f) * (y < height ? 1.0f : 0.0f));
  }
  return c;
}

Vec3 Ocean(float x, float y, float aspect) {
  float w = 0;
  for (int k = 1; k <= 3; ++k) w += std::sin(x * aspect * 2.1f * k + y * 9 * k + k) / k;
  Vec3 c = MixColour(SrgbColour(4, 40, 90), SrgbColour(20, 140, 190), SmoothStep(0, 1, y + 0.1f * w));
  float caustic = Turbulence(x * aspect * 3, y * 3, 2, 4);
  return MixColour(c, SrgbColour(200, 250, 255), 0.5f * SmoothStep(0.0f, 0.08f, 0.08f - caustic));
}

Vec3 Sunset(float x, float y, float aspect) {
  Vec3 c = MixColour(SrgbColour(255, 200, 80), SrgbColour(200, 50, 90), SmoothStep(0.1f, 0.9f, y));
  float sx = (x - 0.5f) * aspect, sy = y - 0.25f;
  float sun = std::sqrt(sx * sx + sy * sy) - 0.28f;
  float slats = std::fmod(y * 18, 1.0f) < 0.25f && y < 0.3f ? 1.0f : 0.0f;
  c = MixColour(c, SrgbColour(255, 240, 180), Coverage(sun, 0.01f) * (1 - slats));
  return MixColour(c, SrgbColour(60, 20, 60), Coverage(y - 0.12f, 0.01f));
}

Vec3 Neon(float x, float y, float aspect) {
  // Glowing tubes in a grid over black.
  Vec3 c = SrgbColour(6, 4, 14);
  float gx = std::fabs(std::fmod(x * aspect * 4, 1.0f) - 0.5f), gy = std::fabs(std::fmod(y * 4, 1.0f) - 0.5f);
  float line = std::min(0.5f - gx, 0.5f - gy);
  c = MixColour(c, SrgbColour(255, 30, 200), std::exp(-line * 40.0f));
  float zig = std::fabs(y - 0.5f - 0.3f * std::asin(std::sin(x * aspect * 6)) / Pi * 2 * 0.5f);
  return MixColour(c, SrgbColour(40, 240, 255), std::exp(-zig * 60.0f));
}

Vec3 Marble(float x, float y, float aspect) {
  float t = Turbulence(x * aspect * 2, y * 2, 4, 6);
  float veins = std::fabs(std::sin((x * aspect * 1.5f + y + 2.5f * t) * Pi));
  Vec3 c = MixColour(SrgbColour(235, 232, 225), SrgbColour(200, 196, 190), t);
  return MixColour(c, SrgbColour(70, 70, 80), std::pow(1 - veins, 10.0f));
}

Vec3 Stars(float x, float y, float aspect) {
  Vec3 c = MixColour(SrgbColour(4, 6, 20), SrgbColour(14, 20, 60), y);
  for (float scale : {60.0f, 140.0f}) {
    float cx = x * aspect * scale, cy = y * scale;
    float ix = std::floor(cx), iy = std::floor(cy);
    float h = Hash01(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), static_cast<std::uint32_t>(scale));
    if (h > 0.9f) {
      float dx = cx - ix - 0.5f, dy = cy - iy - 0.5f;
      c = c + Vec3{1, 0.95f, 0.85f} * std::exp(-(dx * dx + dy * dy) * 60.0f) * (h - 0.9f) * 10.0f;
    }
  }
  return c;
}

Vec3 Arena(float x, float y, float aspect) {
  // Stands full of people under spotlights.
  Vec3 c = SrgbColour(20, 20, 26);
  float seatRow = std::floor(y * 16), seat = std::floor(x * aspect * 40 + seatRow * 0.5f);
  float h = Hash01(static_cast<std::uint32_t>(seat), static_cast<std::uint32_t>(seatRow), 2);
  Vec3 shirt = MixColour(SrgbColour(200, 40, 40), SrgbColour(40, 80, 200), h);
  float fx = std::fmod(x * aspect * 40 + seatRow * 0.5f, 1.0f) - 0.5f, fy = std::fmod(y * 16, 1.0f) - 0.4f;
  c = MixColour(c, shirt, Coverage(std::sqrt(fx * fx + fy * fy) - 0.32f, 0.06f) * 0.8f);
  for (float spot : {0.2f, 0.5f, 0.8f}) {
    float dx = (x - spot) * aspect, dy = 1.1f - y;
    float beam = std::fabs(dx) - dy * 0.25f;
    c = c + Vec3{1, 0.95f, 0.8f} * 0.35f * Coverage(beam, 0.1f);
  }
  return c;
}

}  // namespace

Image MakeCurtainWallImage(CurtainWallStyle style, int width, int height) {
  Image image(width, height);
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  for (int py = 0; py < height; ++py) {
    float y = (py + 0.5f) / height;
    for (int px = 0; px < width; ++px) {
      float x = (px + 0.5f) / width;
      Vec3 c;
      switch (style) {
        case CurtainWallStyle::Classic: c = Classic(x, y, aspect); break;
        case CurtainWallStyle::Cosmic: c = Cosmic(x, y, aspect); break;
        case CurtainWallStyle::Retro: c = Retro(x, y, aspect); break;
        case CurtainWallStyle::City: c = City(x, y, aspect); break;
        case CurtainWallStyle::Forest: c = Forest(x, y, aspect); break;
        case CurtainWallStyle::Ocean: c = Ocean(x, y, aspect); break;
        case CurtainWallStyle::Sunset: c = Sunset(x, y, aspect); break;
        case CurtainWallStyle::Neon: c = Neon(x, y, aspect); break;
        case CurtainWallStyle::Marble: c = Marble(x, y, aspect); break;
        case CurtainWallStyle::Stars: c = Stars(x, y, aspect); break;
        case CurtainWallStyle::Arena: c = Arena(x, y, aspect); break;
      }
      image.SetLinear(px, py, c);
    }
  }
  return image;
}

}  // namespace looks
