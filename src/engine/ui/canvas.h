// The root of an interface layout. Its widgets are laid out in reference units on a canvas that
// scales with the screen: the canvas keeps the reference resolution's proportions by matching
// the screen's width, height or a blend of both, so one layout suits portrait and landscape.
#pragma once
#include "engine/game_object.h"
#include "engine/input/vec2.h"

namespace engine {

class Canvas : public GameObject {
public:
  explicit Canvas(std::string name = "Canvas") : GameObject(std::move(name)) {}

  // The screen size the layout was made for, in reference units.
  Vec2 ReferenceResolution{1080, 1920};
  // 0 scales by the width, 1 by the height, between blends the two logarithmically.
  float MatchWidthOrHeight = 0.5f;
  // Canvases with a greater order are drawn over, and receive touches before, those below.
  int SortOrder = 0;

  // Screen pixels per reference unit for the current screen size (Input).
  float ScaleFactor() const;
  // The canvas in reference units: the screen size divided by the scale factor.
  Vec2 Size() const;
};

}  // namespace engine
