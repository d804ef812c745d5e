#include "engine/ui/ui_draw_list.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {
struct Entry {
  Graphic* Item;
  int SortOrder;
};

void Collect(GameObject& object, int sortOrder, std::vector<Entry>& out) {
  if (!object.IsActiveSelf()) return;
  if (const auto* canvas = dynamic_cast<const Canvas*>(&object)) sortOrder = canvas->SortOrder;
  if (auto* graphic = dynamic_cast<Graphic*>(&object)) out.push_back({graphic, sortOrder});
  for (const auto& child : object.Children()) Collect(*child, sortOrder, out);
}

std::string TextureOf(const Graphic& graphic) {
  if (const auto* image = dynamic_cast<const ImageWidget*>(&graphic)) return image->TextureName;
  if (const auto* button = dynamic_cast<const Button*>(&graphic)) return button->TextureName;
  if (const auto* toggle = dynamic_cast<const Toggle*>(&graphic)) return toggle->TextureName;
  return {};
}

UiDrawItem TextItem(const TextLayout& layout, Vec2 origin, UiRect rect, engine::Color color) {
  UiDrawItem item;
  item.Kind = UiDrawKind::Text;
  item.ScreenRect = rect;
  item.Color = color;
  item.Atlas = layout.Atlas;
  item.GlyphVertices = layout.Vertices;
  for (GlyphVertex& v : item.GlyphVertices) v.Position = v.Position + origin;
  return item;
}
}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder(const std::vector<GameObject*>& roots) {
  std::vector<Entry> entries;
  for (GameObject* root : roots) {
    if (root != nullptr && root->IsActiveInHierarchy()) Collect(*root, 0, entries);
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.SortOrder < b.SortOrder; });
  std::vector<Graphic*> graphics;
  graphics.reserve(entries.size());
  for (const Entry& e : entries) graphics.push_back(e.Item);
  return graphics;
}

std::vector<UiDrawItem> BuildUiDrawList(const std::vector<GameObject*>& roots) {
  std::vector<UiDrawItem> items;
  for (Graphic* graphic : GraphicsInDrawOrder(roots)) {
    engine::Color color = graphic->DrawColor();
    color.a *= graphic->EffectiveAlpha();
    if (const auto* text = dynamic_cast<const TextWidget*>(graphic)) {
      UiDrawItem item = TextItem(text->Layout(), text->PivotScreenPosition(), text->ScreenRect(), color);
      item.Source = graphic;
      items.push_back(std::move(item));
      continue;
    }
    UiDrawItem item;
    item.Kind = UiDrawKind::Rect;
    item.ScreenRect = graphic->ScreenRect();
    item.Color = color;
    item.TextureName = TextureOf(*graphic);
    item.Source = graphic;
    items.push_back(std::move(item));
  }

  for (const OverlayLabel& label : CollectOverlayLabels(roots)) {
    std::shared_ptr<Font> font = Font::Load(DefaultFontName);
    if (!font) break;
    TextSettings settings;
    settings.PixelSize = label.FontSize;
    settings.Rect = {0, 0, label.Rect.Width, label.Rect.Height};
    settings.Alignment = label.Alignment;
    TextLayout layout = LayoutText(*font, label.Text, settings);
    items.push_back(TextItem(layout, Vec2{label.Rect.X, label.Rect.Y}, label.Rect, label.Color));
  }
  return items;
}

}  // namespace engine
