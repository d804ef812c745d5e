// Everything the renderer needs to draw the interface of one frame, flattened in drawing order
// (back to front): canvases by SortOrder (ties keep tree order), inside a canvas parents before
// children and earlier siblings first; overlay labels last. The event system hit-tests the same
// order from the front.
//
// Each item is either a rectangle (ImageWidget, Button, Toggle) or a text (TextWidget, overlay
// label). Positions are screen pixels, y down. Colours are straight alpha with canvas-group
// alpha already applied; a rectangle with TextureName set samples that texture (UV 0,0 at its
// top-left). A text's glyph vertices come four per character (top-left, top-right,
// bottom-right, bottom-left) with UVs into Atlas, a one-byte coverage bitmap to multiply the
// colour's alpha by; zero-size quads draw nothing.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/color.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Graphic;

enum class UiDrawKind { Rect, Text };

struct UiDrawItem {
  UiDrawKind Kind = UiDrawKind::Rect;
  UiRect ScreenRect;
  engine::Color Color;
  std::string TextureName;
  std::vector<GlyphVertex> GlyphVertices;  // screen pixels
  std::shared_ptr<const FontAtlas> Atlas;
  const GameObject* Source = nullptr;  // the widget; null for overlay labels
};

// Graphics of the trees that are active in the hierarchy, back to front.
std::vector<Graphic*> GraphicsInDrawOrder(const std::vector<GameObject*>& roots);

// The draw list of the trees (usually the active scene's root and the persistent root).
std::vector<UiDrawItem> BuildUiDrawList(const std::vector<GameObject*>& roots);

}  // namespace engine
