// A text on the interface: font, size, colour and alignment inside the widget's rectangle.
//
// For the renderer and for code that places marks over characters: Layout() gives the glyph
// quads (text_layout.h): four vertices per character in the widget's pixels, measured from its
// pivot (PivotScreenPosition() in screen pixels), with UVs into Layout().Atlas. Dividing a
// vertex by PixelsPerUnit() gives reference units, the units of AnchoredPosition.
#pragma once
#include <memory>
#include <string>

#include "engine/input/vec2.h"
#include "engine/ui/color.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/widget.h"

namespace engine {

class TextWidget : public Graphic {
public:
  explicit TextWidget(std::string name = "Text") : Graphic(std::move(name)) { RaycastTarget = false; }

  std::string Text;                    // UTF-8
  std::string FontName = DefaultFontName;
  float FontSize = 40;                 // em size in reference units
  TextAnchor Alignment = TextAnchor::MiddleCenter;
  float LineSpacing = 1;
  bool WordWrap = false;

  // The text laid out with the current settings and size; cached until one of them changes.
  // Empty (no vertices, no atlas) when the font cannot be loaded.
  const TextLayout& Layout() const;

private:
  struct LayoutKey {
    std::string Text, FontName;
    float FontSize = 0, PixelsPerUnit = 0, Width = 0, Height = 0, PivotX = 0, PivotY = 0, LineSpacing = 0;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool WordWrap = false;
    bool operator==(const LayoutKey&) const = default;
  };
  mutable LayoutKey cachedKey;
  mutable TextLayout cachedLayout;
  mutable bool isCached = false;
};

// A text added to parent, fixed to one point of it (Widget::Place), in the regular font or the
// bold one: the one way the menus and the in-play interface write their texts.
TextWidget& AddText(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 position,
                    Vec2 size, float fontSize, Color color, bool bold = false,
                    TextAnchor alignment = TextAnchor::MiddleCenter);

}  // namespace engine
