#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/storage.h"

// stb is compiled here with static linkage, so no other file's copy can clash with it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include "stb_rect_pack.h"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
#pragma GCC diagnostic pop

namespace engine {
namespace {
constexpr int MinPixelSize = 1;
constexpr int MaxPixelSize = 256;
constexpr int MaxAtlasSide = 4096;
// Atlases kept per font; past this, atlases no widget holds any more are dropped.
constexpr std::size_t AtlasCacheLimit = 24;

// The characters every atlas holds: printable ASCII, Latin-1, common typographic marks, and the
// arrows, stars and circle the game's screens draw (aim hints, split circles, achievements).
std::vector<int> AtlasCodepoints() {
  std::vector<int> codepoints;
  for (int c = 32; c <= 126; ++c) codepoints.push_back(c);
  for (int c = 160; c <= 255; ++c) codepoints.push_back(c);
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x25B6,
                0x25C0, 0x25EF, 0x2605, 0x2606}) {
    codepoints.push_back(c);
  }
  return codepoints;
}

std::uint64_t NextAtlasId() {
  static std::uint64_t next = 0;
  return ++next;
}

FontCache& Cache() { return Engine::Instance().Fonts(); }
}  // namespace

struct Font::Impl {
  std::vector<std::uint8_t> data;
  stbtt_fontinfo info{};
  mutable std::map<int, std::shared_ptr<const FontAtlas>> atlases;
};

const GlyphInfo& FontAtlas::Glyph(char32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  return it != glyphs.end() ? it->second : missing;
}

Font::Font(std::string name_, std::unique_ptr<Impl> impl_) : name(std::move(name_)), impl(std::move(impl_)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(std::string_view resourceName) {
  FontCache& cache = Cache();
  if (auto it = cache.Fonts.find(resourceName); it != cache.Fonts.end()) return it->second;

  std::shared_ptr<Font> font;
  auto bytes = Storage::LoadResource(resourceName);
  if (!bytes || bytes->empty()) {
    LogError("Load font " + Storage::ResourcePath(resourceName).string() + " failed.");
  } else {
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(*bytes);
    const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
      LogError("Load font " + Storage::ResourcePath(resourceName).string() + " failed (not a TrueType font).");
    } else {
      font = std::shared_ptr<Font>(new Font(std::string(resourceName), std::move(impl)));
    }
  }
  cache.Fonts.emplace(std::string(resourceName), font);
  return font;
}


std::shared_ptr<const FontAtlas> Font::AtlasFor(int pixelSize) const {
  pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
  auto& atlases = impl->atlases;
  if (auto it = atlases.find(pixelSize); it != atlases.end()) return it->second;

  if (atlases.size() >= AtlasCacheLimit) {
    std::erase_if(atlases, [](const auto& entry) { return entry.second.use_count() == 1; });
  }

  const std::vector<int> codepoints = AtlasCodepoints();
  std::vector<stbtt_packedchar> packed(codepoints.size());
  stbtt_pack_range range{};
  range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
  range.num_chars = static_cast<int>(codepoints.size());
  range.chardata_for_range = packed.data();

  // Start from the area the glyphs need and grow until they all fit.
  const double cell = pixelSize + 2.0;
  int side = 64;
  while (side < MaxAtlasSide && static_cast<double>(side) * side < cell * cell * codepoints.size() * 0.35) side *= 2;

  auto atlas = std::make_shared<FontAtlas>();
  bool isPacked = false;
  for (; side <= MaxAtlasSide && !isPacked; side *= 2) {
    atlas->Pixels.assign(static_cast<std::size_t>(side) * side, 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, atlas->Pixels.data(), side, side, 0, 1, nullptr)) break;
    stbtt_PackSetSkipMissingCodepoints(&context, 1);
    isPacked = stbtt_PackFontRanges(&context, impl->data.data(), 0, &range, 1) != 0;
    stbtt_PackEnd(&context);
    if (isPacked) atlas->Width = atlas->Height = side;
  }
  if (!isPacked) {
    LogError("Font " + name + " does not fit an atlas at " + std::to_string(pixelSize) + " pixels.");
    atlas->Pixels.clear();
  }

  atlas->Id = NextAtlasId();
  atlas->PixelSize = pixelSize;
  atlas->Scale = stbtt_ScaleForMappingEmToPixels(&impl->info, static_cast<float>(pixelSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &lineGap);
  atlas->Ascent = ascent * atlas->Scale;
  atlas->Descent = descent * atlas->Scale;
  atlas->LineGap = lineGap * atlas->Scale;

  for (std::size_t i = 0; i < codepoints.size() && isPacked; ++i) {
    const stbtt_packedchar& p = packed[i];
    if (p.x0 == 0 && p.x1 == 0 && p.xadvance == 0 && codepoints[i] != ' ') continue;  // not in the font
    GlyphInfo g;
    g.X0 = p.xoff;
    g.Y0 = p.yoff;
    g.X1 = p.xoff2;
    g.Y1 = p.yoff2;
    g.U0 = p.x0 / static_cast<float>(atlas->Width);
    g.V0 = p.y0 / static_cast<float>(atlas->Height);
    g.U1 = p.x1 / static_cast<float>(atlas->Width);
    g.V1 = p.y1 / static_cast<float>(atlas->Height);
    g.Advance = p.xadvance;
    g.IsEmpty = p.x1 <= p.x0 || p.y1 <= p.y0;
    atlas->glyphs.emplace(static_cast<char32_t>(codepoints[i]), g);
  }
  if (auto it = atlas->glyphs.find(U'?'); it != atlas->glyphs.end()) atlas->missing = it->second;

  atlases.emplace(pixelSize, atlas);
  return atlas;
}

float Font::Kerning(const FontAtlas& atlas, char32_t left, char32_t right) const {
  return stbtt_GetCodepointKernAdvance(&impl->info, static_cast<int>(left), static_cast<int>(right)) * atlas.Scale;
}

}  // namespace engine
