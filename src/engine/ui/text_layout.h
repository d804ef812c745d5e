// Lays a text out into glyph quads: one quad of four vertices for every character of the text,
// in the order of the characters, so character i owns vertices 4i to 4i + 3.
//
// Vertices are in pixels relative to the text's pivot, y down, in the order top-left,
// top-right, bottom-right, bottom-left; UVs point into the layout's atlas. Characters without
// ink (spaces, line breaks) get a quad of zero size at the pen position, which draws nothing.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/vec2.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_rect.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct GlyphVertex {
  Vec2 Position;  // pixels
  Vec2 Uv;
};

struct TextLayout {
  std::vector<GlyphVertex> Vertices;  // four per character
  std::shared_ptr<const FontAtlas> Atlas;
  int LineCount = 0;

  int GlyphCount() const { return static_cast<int>(Vertices.size() / 4); }
};

struct TextSettings {
  float PixelSize = 32;      // em size in pixels
  UiRect Rect;               // the box to align in, pixels relative to the pivot
  TextAnchor Alignment = TextAnchor::MiddleCenter;
  float LineSpacing = 1;     // multiple of the font's line height
  bool WordWrap = false;     // break lines at spaces to fit the box width
};

// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

TextLayout LayoutText(const Font& font, std::string_view text, const TextSettings& settings);

}  // namespace engine
