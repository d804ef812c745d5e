// The key light of a scene (a far light such as rows of ceiling lamps) and the ambient light
// round it. The renderer uses the first active one; without one it lights from above and behind.
#pragma once
#include "engine/game_object.h"

namespace engine {

class Light : public GameObject {
public:
  explicit Light(std::string name = "Light") : GameObject(std::move(name)) {}

  Vec3 Direction{0.25f, -1.0f, 0.45f};  // the way the light travels, world space
  Vec3 Colour{1.0f, 0.96f, 0.9f};       // linear
  float Intensity = 1.5f;
  Vec3 AmbientSky{0.24f, 0.25f, 0.29f};  // light from above, linear
  Vec3 AmbientGround{0.08f, 0.065f, 0.055f};  // light bounced from below
  bool CastShadows = true;
  float ShadowStrength = 0.85f;  // 1: no key light at all in shadow
};

}  // namespace engine
