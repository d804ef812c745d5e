// Fonts for interface text: a TrueType file from the packaged resources, rasterised by
// stb_truetype into one glyph atlas per pixel size.
//
// For the renderer: a FontAtlas is an immutable coverage bitmap (one byte per texel, 0 to 255,
// row-major, top row first, Width x Height). Its Id never repeats, so it can key an uploaded
// texture; an atlas never changes after it is made.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

inline constexpr const char* DefaultFontName = "fonts/DejaVuSans.ttf";
inline constexpr const char* BoldFontName = "fonts/DejaVuSans-Bold.ttf";

// Where one glyph lies relative to the pen on the baseline, in pixels with y down, and where its
// bitmap lies in the atlas (UV 0 to 1, v down).
struct GlyphInfo {
  float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
  float Advance = 0;
  bool IsEmpty = true;  // spaces and other glyphs without ink
};

class FontAtlas {
public:
  std::uint64_t Id = 0;
  int PixelSize = 0;  // em size in pixels
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;
  // Vertical metrics in pixels: ascent above the baseline (positive), descent below it
  // (negative), and the gap between lines.
  float Ascent = 0, Descent = 0, LineGap = 0;
  float Scale = 0;  // font units to pixels

  // The glyph of a codepoint; codepoints outside the atlas give the '?' glyph.
  const GlyphInfo& Glyph(char32_t codepoint) const;

private:
  friend class Font;
  std::unordered_map<char32_t, GlyphInfo> glyphs;
  GlyphInfo missing;
};

class Font;

// The fonts loaded so far by resource name (null: it failed to load), owned by the engine, so a
// reset of the engine drops every font and atlas.
struct FontCache {
  std::map<std::string, std::shared_ptr<Font>, std::less<>> Fonts;
};

class Font {
public:
  // The font of a packaged resource, loaded once and shared. Null (with one error line in the
  // log) when the resource is missing or is not a font.
  static std::shared_ptr<Font> Load(std::string_view resourceName);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name; }
  // The atlas for one em size in pixels (clamped to 1..256), made on first use.
  std::shared_ptr<const FontAtlas> AtlasFor(int pixelSize) const;
  // Extra advance in pixels between two characters at an atlas's size (usually negative).
  float Kerning(const FontAtlas& atlas, char32_t left, char32_t right) const;

private:
  struct Impl;
  Font(std::string name, std::unique_ptr<Impl> impl);
  std::string name;
  std::unique_ptr<Impl> impl;
};

}  // namespace engine
