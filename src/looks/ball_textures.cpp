// Ball covers: reactive swirls, pearl flecks, a plain ivory, a galaxy and a carbon weave, each
// with the thumb and finger holes drilled where a right-hander's grip puts them.
#include "looks/ball_textures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_noise.h"

namespace looks {

using namespace engine;
using namespace engine::texture_noise;

std::vector<FingerHole> BallFingerHoles() {
  // The grip faces -x (u = 0.5 on the equator); the span from thumb to fingers is about 4 in
  // on an 8.5 in ball.
  auto at = [](float upDeg, float sideDeg) {
    float up = Deg2Rad(upDeg), side = Deg2Rad(sideDeg);
    return Vec3{-std::cos(up) * std::cos(side), std::sin(up), -std::cos(up) * std::sin(side)}.Normalized();
  };
  return {
      {at(-28, 0), Deg2Rad(7.2f)},     // thumb
      {at(26, -9.5f), Deg2Rad(5.6f)},  // middle finger
      {at(26, 9.5f), Deg2Rad(5.4f)},   // ring finger
  };
}

namespace {

Vec3 SurfaceDirection(float u, float v) {
  float polar = Pi * (1.0f - v), a = u * 2 * Pi;
  return {std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a)};
}

Vec3 CoverColour(const BallLook& look, const Vec3& d) {
  float s = static_cast<float>(look.Seed) * 1.73f;
  switch (look.Style) {
    case BallStyle::Swirl: {
      // Domain-warped noise makes the marbled bands of a reactive cover.
      float wx = Fbm(d.x * 1.6f + s, d.y * 1.6f, d.z * 1.6f, 3);
      float wy = Fbm(d.x * 1.6f, d.y * 1.6f + s, d.z * 1.6f + 3.1f, 3);
      float n = Fbm(d.x * 1.4f + 1.6f * wx, d.y * 1.4f + 1.6f * wy, d.z * 1.4f + s, 3);
      float bands = 0.5f + 0.5f * std::sin(n * 4.0f);
      Vec3 c = MixColour(look.Base, look.Second, SmoothStep(0.25f, 0.75f, bands));
      float streak = SmoothStep(0.86f, 0.98f, 0.5f + 0.5f * std::sin(n * 7.0f + 1.3f));
      return MixColour(c, look.Third, 0.85f * streak);
    }
    case BallStyle::Pearl: {
      float n = Fbm(d.x * 2.5f + s, d.y * 2.5f, d.z * 2.5f, 4);
      Vec3 c = MixColour(look.Base, look.Second, SmoothStep(-0.3f, 0.5f, n));
      // Mica flecks: small bright cells.
      float fleck = Noise(d.x * 60 + s, d.y * 60, d.z * 60);
      c = MixColour(c, look.Third, 0.7f * SmoothStep(0.45f, 0.7f, fleck));
      return c;
    }
    case BallStyle::Solid: {
      float veins = Turbulence(d.x * 2.0f + s, d.y * 2.0f, d.z * 2.0f, 5);
      Vec3 c = MixColour(look.Base, look.Second, SmoothStep(0.05f, 0.4f, veins) * 0.5f);
      return MixColour(c, look.Third, SmoothStep(0.5f, 0.65f, veins) * 0.3f);
    }
    case BallStyle::Galaxy: {
      float cloud = Fbm(d.x * 1.8f + s, d.y * 1.8f, d.z * 1.8f, 5);
      Vec3 c = MixColour(look.Base, look.Second, SmoothStep(-0.2f, 0.6f, cloud));
      float glow = Fbm(d.x * 3 + 11, d.y * 3, d.z * 3 + s, 4);
      c = MixColour(c, look.Third, 0.6f * SmoothStep(0.3f, 0.8f, glow));
      float star = Noise(d.x * 140 + s, d.y * 140, d.z * 140);
      return MixColour(c, Vec3{1, 1, 1}, SmoothStep(0.62f, 0.75f, star));
    }
    case BallStyle::Carbon:
      break;  // woven in the picture's own grid, see CarbonWeave
  }
  return look.Base;
}

// A 2x2 twill of fibre tows, laid out in the picture's own grid rather than by direction.
Vec3 CarbonWeave(const BallLook& look, float u, float v) {
  const float tows = 96.0f;
  float a = u * tows, b = v * tows * 0.5f;
  int ia = static_cast<int>(std::floor(a)), ib = static_cast<int>(std::floor(b));
  bool over = ((ia + ib) / 2) % 2 == 0;
  float along = over ? a - ia : b - ib;
  float ridge = std::sin(along * Pi);
  Vec3 c = MixColour(look.Base, look.Second, over ? 0.55f * ridge : 0.25f * ridge);
  return MixColour(c, look.Third, 0.15f * ridge * ridge);
}

}  // namespace

Image MakeBallImage(const BallLook& look, int width, int height) {
  Image image(width, height);
  const auto holes = BallFingerHoles();
  for (int y = 0; y < height; ++y) {
    float v = (y + 0.5f) / height;
    for (int x = 0; x < width; ++x) {
      float u = (x + 0.5f) / width;
      Vec3 d = SurfaceDirection(u, v);
      Vec3 c = look.Style == BallStyle::Carbon ? CarbonWeave(look, u, v) : CoverColour(look, d);
      // Angular size of this pixel on the sphere, for soft hole edges.
      float pixelAngle = Pi / height;
      for (const FingerHole& hole : holes) {
        float angle = std::acos(Clamp(Dot(d, hole.Direction), -1.0f, 1.0f));
        float inside = Coverage(angle - hole.AngularRadius, pixelAngle * 1.5f);
        float bevel = Coverage(std::fabs(angle - hole.AngularRadius - pixelAngle) - pixelAngle * 1.2f, pixelAngle);
        c = MixColour(c, c * 0.55f, 0.6f * bevel);
        // Deep holes: almost black, a little of the cover's colour at the rim.
        float depth = Clamp01((hole.AngularRadius - angle) / hole.AngularRadius);
        c = MixColour(c, MixColour(look.Base * 0.15f, Vec3{0.004f, 0.004f, 0.004f}, depth), inside);
      }
      image.SetLinear(x, y, c);
    }
  }
  return image;
}

}  // namespace looks
