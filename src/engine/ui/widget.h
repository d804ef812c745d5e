// Interface widgets: scene objects laid out on a Canvas and drawn by the renderer.
//
// Layout works like anchored rectangles. Every widget lies in its parent's rectangle (the
// nearest Widget or Canvas above it), in the canvas's reference units, origin at the parent's
// top-left, y down:
//   AnchorMin, AnchorMax  corners of the anchor box as fractions of the parent (0,0 top-left,
//                         1,1 bottom-right); equal anchors fix the widget to one point.
//   Pivot                 the widget's own reference point as a fraction of its size.
//   AnchoredPosition      the pivot's offset from the anchor point (the anchor box interpolated
//                         at the pivot).
//   SizeDelta             the size added to the anchor box (with equal anchors: the size).
// Widgets ignore the object's 3-D transform.
//
// For the renderer: ScreenRect() is the rectangle in screen pixels (y down), and
// Graphic::DrawColor() times EffectiveAlpha() its colour; BuildUiDrawList (ui_draw_list.h)
// gathers all of it in drawing order.
#pragma once
#include <string>

#include "engine/game_object.h"
#include "engine/input/vec2.h"
#include "engine/ui/color.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Canvas;

class Widget : public GameObject {
public:
  explicit Widget(std::string name = "Widget") : GameObject(std::move(name)) {}

  Vec2 AnchorMin{0.5f, 0.5f};
  Vec2 AnchorMax{0.5f, 0.5f};
  Vec2 Pivot{0.5f, 0.5f};
  Vec2 AnchoredPosition;
  Vec2 SizeDelta{100, 100};

  // Fixes the widget to one point of its parent, with the pivot at the same fraction, and sets
  // its size and offset.
  void Place(Vec2 anchorAndPivot, Vec2 anchoredPosition, Vec2 size);
  // Stretches the widget over its parent's rectangle, inset by the given margins.
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  // The rectangle in the canvas's reference units.
  UiRect CanvasRect() const;
  // The rectangle in screen pixels.
  UiRect ScreenRect() const;
  Vec2 PivotScreenPosition() const;
  // Screen pixels per reference unit: the canvas's scale factor (1 without a canvas).
  float PixelsPerUnit() const;
  const Canvas* FindCanvas() const;

  // Product of the alphas of the canvas groups this widget lies in (itself included).
  float EffectiveAlpha() const;
  // False when a canvas group around the widget turns interaction off.
  bool GroupsAllowInteraction() const;
  // False when a canvas group around the widget lets touches pass through.
  bool GroupsBlockRaycasts() const;

private:
  UiRect ParentRect() const;
};

// A widget that draws something in a colour and may catch touches.
class Graphic : public Widget {
public:
  explicit Graphic(std::string name = "Graphic") : Widget(std::move(name)) {}

  engine::Color Color = engine::Color::White();
  // Whether touches on this widget stop here (and reach the button it belongs to).
  bool RaycastTarget = true;

  // The colour to draw with, before canvas-group alpha.
  virtual engine::Color DrawColor() const { return Color; }
};

// Fades, disables or lets touches through a whole group of widgets: its children.
class CanvasGroup : public Widget {
public:
  explicit CanvasGroup(std::string name = "CanvasGroup") : Widget(std::move(name)) { Stretch(); }

  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;
};

// A rectangle in a colour, optionally textured by name (the renderer owns the textures).
class ImageWidget : public Graphic {
public:
  explicit ImageWidget(std::string name = "Image") : Graphic(std::move(name)) {}

  std::string TextureName;  // empty: plain colour
};

// A rectangle of colour added over the whole of parent; it catches the touches that fall on it.
ImageWidget& AddPanel(GameObject& parent, const std::string& name, Color color);

}  // namespace engine
