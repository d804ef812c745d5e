#include "engine/ui/text_widget.h"

#include "engine/ui/font.h"

namespace engine {

const TextLayout& TextWidget::Layout() const {
  const float ppu = PixelsPerUnit();
  const UiRect rect = CanvasRect();
  LayoutKey key{Text, FontName, FontSize, ppu, rect.Width, rect.Height, Pivot.x, Pivot.y, LineSpacing, Alignment, WordWrap};
  if (isCached && key == cachedKey) return cachedLayout;

  cachedLayout = TextLayout{};
  if (std::shared_ptr<Font> font = Font::Load(FontName)) {
    TextSettings settings;
    settings.PixelSize = FontSize * ppu;
    const float width = rect.Width * ppu;
    const float height = rect.Height * ppu;
    settings.Rect = {-Pivot.x * width, -Pivot.y * height, width, height};
    settings.Alignment = Alignment;
    settings.LineSpacing = LineSpacing;
    settings.WordWrap = WordWrap;
    cachedLayout = LayoutText(*font, Text, settings);
  }
  cachedKey = std::move(key);
  isCached = true;
  return cachedLayout;
}

TextWidget& AddText(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 position,
                    Vec2 size, float fontSize, Color color, bool bold, TextAnchor alignment) {
  auto& widget = parent.AddChild<TextWidget>(name);
  widget.Place(anchor, position, size);
  widget.Text = text;
  widget.FontSize = fontSize;
  widget.Color = color;
  widget.Alignment = alignment;
  if (bold) widget.FontName = BoldFontName;
  return widget;
}

}  // namespace engine
