// Immediate-mode overlay labels: objects that implement OverlayClient add labels each time the
// overlay is drawn; nothing is kept between draws. Labels are placed in screen pixels (y down)
// and drawn over every canvas.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/color.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct OverlayLabel {
  UiRect Rect;  // screen pixels
  std::string Text;
  engine::Color Color = engine::Color::White();
  float FontSize = 14;  // em size in pixels
  TextAnchor Alignment = TextAnchor::UpperLeft;
};

class OverlayClient {
public:
  virtual ~OverlayClient() = default;
  // Adds this frame's labels.
  virtual void OnOverlay(std::vector<OverlayLabel>& labels) = 0;
};

// Asks every active object of the trees that is an OverlayClient for its labels, in tree order.
std::vector<OverlayLabel> CollectOverlayLabels(const std::vector<GameObject*>& roots);

}  // namespace engine
