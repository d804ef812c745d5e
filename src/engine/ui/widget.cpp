#include "engine/ui/widget.h"

#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace engine {

void Widget::Place(Vec2 anchorAndPivot, Vec2 anchoredPosition, Vec2 size) {
  AnchorMin = AnchorMax = Pivot = anchorAndPivot;
  AnchoredPosition = anchoredPosition;
  SizeDelta = size;
}

void Widget::Stretch(float left, float top, float right, float bottom) {
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  Pivot = {0.5f, 0.5f};
  SizeDelta = {-(left + right), -(top + bottom)};
  AnchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

UiRect Widget::ParentRect() const {
  for (const GameObject* p = Parent(); p != nullptr; p = p->Parent()) {
    if (const auto* widget = dynamic_cast<const Widget*>(p)) return widget->CanvasRect();
    if (const auto* canvas = dynamic_cast<const Canvas*>(p)) {
      Vec2 size = canvas->Size();
      return {0, 0, size.x, size.y};
    }
  }
  return {0, 0, static_cast<float>(Input::ScreenWidth()), static_cast<float>(Input::ScreenHeight())};
}

UiRect Widget::CanvasRect() const {
  const UiRect parent = ParentRect();
  const Vec2 anchorMin{parent.X + AnchorMin.x * parent.Width, parent.Y + AnchorMin.y * parent.Height};
  const Vec2 anchorMax{parent.X + AnchorMax.x * parent.Width, parent.Y + AnchorMax.y * parent.Height};
  const Vec2 size{anchorMax.x - anchorMin.x + SizeDelta.x, anchorMax.y - anchorMin.y + SizeDelta.y};
  const Vec2 anchorPoint{anchorMin.x + (anchorMax.x - anchorMin.x) * Pivot.x,
                         anchorMin.y + (anchorMax.y - anchorMin.y) * Pivot.y};
  const Vec2 pivot = anchorPoint + AnchoredPosition;
  return {pivot.x - Pivot.x * size.x, pivot.y - Pivot.y * size.y, size.x, size.y};
}

UiRect Widget::ScreenRect() const { return CanvasRect().Scaled(PixelsPerUnit()); }

Vec2 Widget::PivotScreenPosition() const {
  const UiRect r = ScreenRect();
  return {r.X + Pivot.x * r.Width, r.Y + Pivot.y * r.Height};
}

const Canvas* Widget::FindCanvas() const {
  for (const GameObject* p = Parent(); p != nullptr; p = p->Parent()) {
    if (const auto* canvas = dynamic_cast<const Canvas*>(p)) return canvas;
  }
  return nullptr;
}

float Widget::PixelsPerUnit() const {
  const Canvas* canvas = FindCanvas();
  return canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
}

namespace {
template <class F>
void ForEachGroup(const Widget& widget, F&& visit) {
  for (const GameObject* o = &widget; o != nullptr; o = o->Parent()) {
    if (const auto* group = dynamic_cast<const CanvasGroup*>(o)) {
      if (!visit(*group)) return;
    }
  }
}
}  // namespace

float Widget::EffectiveAlpha() const {
  float alpha = 1;
  ForEachGroup(*this, [&](const CanvasGroup& g) {
    alpha *= g.Alpha;
    return true;
  });
  return alpha;
}

bool Widget::GroupsAllowInteraction() const {
  bool allowed = true;
  ForEachGroup(*this, [&](const CanvasGroup& g) { return allowed = g.Interactable; });
  return allowed;
}

bool Widget::GroupsBlockRaycasts() const {
  bool blocks = true;
  ForEachGroup(*this, [&](const CanvasGroup& g) { return blocks = g.BlocksRaycasts; });
  return blocks;
}

ImageWidget& AddPanel(GameObject& parent, const std::string& name, Color color) {
  auto& panel = parent.AddChild<ImageWidget>(name);
  panel.Stretch();
  panel.Color = color;
  return panel;
}

}  // namespace engine
