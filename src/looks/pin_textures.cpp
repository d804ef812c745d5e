// Pin skins: the classic white with two red neck stripes, and the custom looks.
#include "looks/pin_textures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_noise.h"

namespace looks {

using namespace engine;
using namespace engine::texture_noise;

namespace {
constexpr float PinHeightInches = 15.0f;
}

std::vector<PinStripe> PinNeckStripes() {
  // Round the narrowest part of the neck (about 10 in up): a broad stripe below a slim one.
  return {{8.95f, 9.55f}, {10.05f, 10.35f}};
}

Image MakePinImage(PinStyle style, int width, int height) {
  Image image(width, height);
  const auto stripes = PinNeckStripes();
  const float pixelInches = PinHeightInches / height;
  Vec3 body, stripe;
  switch (style) {
    case PinStyle::Classic: body = SrgbColour(246, 244, 238); stripe = SrgbColour(200, 16, 26); break;
    case PinStyle::Gold: body = SrgbColour(236, 186, 72); stripe = SrgbColour(30, 24, 20); break;
    case PinStyle::Neon: body = SrgbColour(120, 255, 60); stripe = SrgbColour(255, 40, 190); break;
    case PinStyle::Striped: body = SrgbColour(246, 244, 238); stripe = SrgbColour(26, 82, 210); break;
  }
  for (int y = 0; y < height; ++y) {
    float inches = (y + 0.5f) / height * PinHeightInches;
    for (int x = 0; x < width; ++x) {
      float u = (x + 0.5f) / width;
      Vec3 c = body;
      // A faint lacquer mottling so the white is not flat.
      float mottle = Fbm(u * 6, inches * 0.6f, 3.0f, 3);
      c = c * (0.97f + 0.03f * mottle);
      if (style == PinStyle::Gold) {
        // Brushed metal: fine horizontal streaks.
        c = c * (0.9f + 0.1f * (0.5f + 0.5f * Noise(u * 3, inches * 40, 1)));
      }
      if (style == PinStyle::Striped) {
        // Barber-pole spirals over the body below the neck.
        float spiral = std::sin((u * 6 + inches * 0.55f) * 2 * Pi);
        float band = Coverage(-spiral + 0.2f, 0.15f) * Coverage(inches - 8.6f, pixelInches);
        c = MixColour(c, SrgbColour(220, 30, 40), band);
      }
      for (const PinStripe& s : stripes) {
        float centre = 0.5f * (s.FromInches + s.ToInches), half = 0.5f * (s.ToInches - s.FromInches);
        c = MixColour(c, stripe, Coverage(std::fabs(inches - centre) - half, pixelInches));
      }
      // Where the base meets the deck the lacquer is scuffed.
      c = MixColour(c, c * 0.8f, Coverage(inches - 0.25f, 0.3f));
      image.SetLinear(x, y, c);
    }
  }
  return image;
}

}  // namespace looks
