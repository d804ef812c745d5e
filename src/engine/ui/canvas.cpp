#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/input/input.h"
#include "engine/math.h"

namespace engine {

float Canvas::ScaleFactor() const {
  const float width = static_cast<float>(Input::ScreenWidth());
  const float height = static_cast<float>(Input::ScreenHeight());
  if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0) return 1;
  const float logWidth = std::log2(width / ReferenceResolution.x);
  const float logHeight = std::log2(height / ReferenceResolution.y);
  const float match = Clamp01(MatchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::Size() const {
  const float scale = ScaleFactor();
  return {static_cast<float>(Input::ScreenWidth()) / scale, static_cast<float>(Input::ScreenHeight()) / scale};
}

}  // namespace engine
