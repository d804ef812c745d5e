#include "engine/ui/text_layout.h"

#include <cmath>

namespace engine {
namespace {
struct Line {
  std::size_t Begin = 0, End = 0;  // characters [Begin, End), the break itself excluded
  float Width = 0;
};

bool IsLeft(TextAnchor a) { return a == TextAnchor::UpperLeft || a == TextAnchor::MiddleLeft || a == TextAnchor::LowerLeft; }
bool IsRight(TextAnchor a) { return a == TextAnchor::UpperRight || a == TextAnchor::MiddleRight || a == TextAnchor::LowerRight; }
bool IsUpper(TextAnchor a) { return a == TextAnchor::UpperLeft || a == TextAnchor::UpperCenter || a == TextAnchor::UpperRight; }
bool IsLower(TextAnchor a) { return a == TextAnchor::LowerLeft || a == TextAnchor::LowerCenter || a == TextAnchor::LowerRight; }
}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    char32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool isValid = length > 0 && i + length <= text.size();
    for (int k = 1; isValid && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      isValid = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (isValid && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) isValid = false;
    if (!isValid) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

TextLayout LayoutText(const Font& font, std::string_view text, const TextSettings& settings) {
  TextLayout layout;
  layout.Atlas = font.AtlasFor(static_cast<int>(std::lround(settings.PixelSize)));
  const FontAtlas& atlas = *layout.Atlas;
  const std::u32string chars = DecodeUtf8(text);

  // Pen advance of every character, kerning with the character before it on the same line.
  std::vector<float> advance(chars.size(), 0);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'\n') continue;
    advance[i] = atlas.Glyph(chars[i]).Advance;
    if (i > 0 && chars[i - 1] != U'\n') advance[i] += font.Kerning(atlas, chars[i - 1], chars[i]);
  }

  std::vector<Line> lines;
  Line line;
  std::size_t lastSpace = std::string::npos;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == U'\n') {
      line.End = i;
      lines.push_back(line);
      line = Line{i + 1, i + 1, 0};
      lastSpace = std::string::npos;
      continue;
    }
    if (settings.WordWrap && chars[i] != U' ' && line.Width + advance[i] > settings.Rect.Width &&
        lastSpace != std::string::npos) {
      // Break at the last space: it ends the line and takes no width.
      Line done{line.Begin, lastSpace, 0};
      for (std::size_t k = done.Begin; k < done.End; ++k) done.Width += advance[k];
      lines.push_back(done);
      line = Line{lastSpace + 1, lastSpace + 1, 0};
      for (std::size_t k = line.Begin; k < i; ++k) line.Width += advance[k];
      lastSpace = std::string::npos;
    } else if (settings.WordWrap && chars[i] != U' ' && line.Width + advance[i] > settings.Rect.Width &&
               i > line.Begin) {
      // A word longer than the line (an address, a key) breaks where it must.
      line.End = i;
      lines.push_back(line);
      line = Line{i, i, 0};
    }
    if (chars[i] == U' ') lastSpace = i;
    line.Width += advance[i];
  }
  line.End = chars.size();
  lines.push_back(line);
  layout.LineCount = static_cast<int>(lines.size());

  const float lineHeight = (atlas.Ascent - atlas.Descent + atlas.LineGap) * settings.LineSpacing;
  const float textHeight = (lines.size() - 1) * lineHeight + (atlas.Ascent - atlas.Descent);
  const UiRect& box = settings.Rect;
  float top = box.Y + (box.Height - textHeight) * 0.5f;
  if (IsUpper(settings.Alignment)) top = box.Y;
  if (IsLower(settings.Alignment)) top = box.Bottom() - textHeight;

  layout.Vertices.resize(chars.size() * 4);
  auto emptyQuad = [&](std::size_t i, Vec2 at) {
    for (int k = 0; k < 4; ++k) layout.Vertices[i * 4 + k] = GlyphVertex{at, Vec2{}};
  };
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& ln = lines[l];
    float penX = box.X + (box.Width - ln.Width) * 0.5f;
    if (IsLeft(settings.Alignment)) penX = box.X;
    if (IsRight(settings.Alignment)) penX = box.Right() - ln.Width;
    const float baseline = top + atlas.Ascent + l * lineHeight;
    for (std::size_t i = ln.Begin; i < ln.End; ++i) {
      // Kerning moves the pen before the glyph is placed.
      const GlyphInfo& g = atlas.Glyph(chars[i]);
      const float kern = advance[i] - g.Advance;
      penX += kern;
      if (g.IsEmpty) {
        emptyQuad(i, Vec2{penX, baseline});
      } else {
        layout.Vertices[i * 4 + 0] = {{penX + g.X0, baseline + g.Y0}, {g.U0, g.V0}};
        layout.Vertices[i * 4 + 1] = {{penX + g.X1, baseline + g.Y0}, {g.U1, g.V0}};
        layout.Vertices[i * 4 + 2] = {{penX + g.X1, baseline + g.Y1}, {g.U1, g.V1}};
        layout.Vertices[i * 4 + 3] = {{penX + g.X0, baseline + g.Y1}, {g.U0, g.V1}};
      }
      penX += g.Advance;
    }
    // The break after the line (a line feed or the space a wrap broke at).
    if (ln.End < chars.size()) emptyQuad(ln.End, Vec2{penX, baseline});
  }
  return layout;
}

}  // namespace engine
