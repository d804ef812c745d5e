// An axis-aligned rectangle: top-left corner and size, y growing downward.
#pragma once
#include "engine/input/vec2.h"

namespace engine {

struct UiRect {
  float X = 0, Y = 0, Width = 0, Height = 0;

  constexpr float Right() const { return X + Width; }
  constexpr float Bottom() const { return Y + Height; }
  constexpr Vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
  // Edges included on the left and top, excluded on the right and bottom.
  constexpr bool Contains(Vec2 p) const { return p.x >= X && p.x < X + Width && p.y >= Y && p.y < Y + Height; }
  constexpr UiRect Scaled(float s) const { return {X * s, Y * s, Width * s, Height * s}; }
  constexpr bool operator==(const UiRect&) const = default;
};

}  // namespace engine
