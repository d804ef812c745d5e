#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "ui_test_helpers.h"

using namespace engine;

namespace {
struct Extent {
  float MinX = 1e9f, MaxX = -1e9f, MinY = 1e9f, MaxY = -1e9f;
};
// The inked extent of a layout's glyphs (zero-size quads left out).
Extent InkExtent(const TextLayout& layout) {
  Extent e;
  for (int g = 0; g < layout.GlyphCount(); ++g) {
    const GlyphVertex* q = &layout.Vertices[g * 4];
    if (q[0].Position == q[2].Position) continue;
    e.MinX = std::min(e.MinX, q[0].Position.x);
    e.MaxX = std::max(e.MaxX, q[1].Position.x);
    e.MinY = std::min(e.MinY, q[0].Position.y);
    e.MaxY = std::max(e.MaxY, q[2].Position.y);
  }
  return e;
}

class LayoutTest : public UiTest {};
}  // namespace

TEST_F(LayoutTest, CanvasScalesWithTheScreenInPortraitAndLandscape) {
  struct Case {
    int Width, Height;
    float Match, Scale;
  };
  Canvas canvas;
  canvas.ReferenceResolution = {1080, 1920};
  for (const Case& c : {Case{1080, 1920, 0.5f, 1}, Case{2160, 3840, 0.5f, 2}, Case{1920, 1080, 0.5f, 1},
                        Case{540, 960, 0.0f, 0.5f}, Case{1920, 1080, 1.0f, 0.5625f}, Case{1920, 1080, 0.0f, 1.7777778f}}) {
    Input::SetScreenSize(c.Width, c.Height);
    canvas.MatchWidthOrHeight = c.Match;
    EXPECT_NEAR(canvas.ScaleFactor(), c.Scale, 1e-4) << c.Width << "x" << c.Height << " match " << c.Match;
    EXPECT_NEAR(canvas.Size().x * canvas.ScaleFactor(), c.Width, 1e-2);
  }
}

TEST_F(LayoutTest, AnchoredRectanglesFollowAnchorPivotAndOffset) {
  Input::SetScreenSize(2160, 3840);
  Canvas canvas;
  // Pinned to the top-right corner, 20 units in from both edges.
  auto& badge = canvas.AddChild<Widget>("Badge");
  badge.Place({1, 0}, {-20, 20}, {200, 100});
  EXPECT_EQ(badge.CanvasRect(), (UiRect{860, 20, 200, 100}));
  EXPECT_EQ(badge.ScreenRect(), (UiRect{1720, 40, 400, 200}));
  EXPECT_EQ(badge.PixelsPerUnit(), 2.0f);

  // A panel stretched over the bottom half with margins, and a child centred in it.
  auto& panel = canvas.AddChild<Widget>("Panel");
  panel.AnchorMin = {0, 0.5f};
  panel.AnchorMax = {1, 1};
  panel.SizeDelta = {-40, -40};
  EXPECT_EQ(panel.CanvasRect(), (UiRect{20, 980, 1040, 920}));
  auto& child = panel.AddChild<Widget>("Child");
  child.SizeDelta = {100, 50};
  child.AnchoredPosition = {10, -5};
  EXPECT_EQ(child.CanvasRect(), (UiRect{20 + 520 - 50 + 10, 980 + 460 - 25 - 5, 100, 50}));

  auto& inset = canvas.AddChild<Widget>("Inset");
  inset.Stretch(10, 20, 30, 40);
  EXPECT_EQ(inset.CanvasRect(), (UiRect{10, 20, 1080 - 40, 1920 - 60}));
}

TEST_F(LayoutTest, EveryCharacterGetsOneQuadInTextOrder) {
  Canvas canvas;
  auto& text = canvas.AddChild<TextWidget>();
  text.SizeDelta = {300, 80};
  text.Text = "X 8 1";
  const TextLayout& layout = text.Layout();
  ASSERT_NE(layout.Atlas, nullptr);
  EXPECT_EQ(layout.GlyphCount(), 5);
  EXPECT_EQ(layout.Vertices.size(), 20u);
  // Spaces are zero-size quads; marks advance left to right.
  EXPECT_EQ(layout.Vertices[4].Position, layout.Vertices[6].Position);
  EXPECT_LT(layout.Vertices[0].Position.x, layout.Vertices[8].Position.x);
  EXPECT_LT(layout.Vertices[8].Position.x, layout.Vertices[16].Position.x);
  // Top-left, top-right, bottom-right, bottom-left, with UVs inside the atlas.
  const GlyphVertex* x = &layout.Vertices[0];
  EXPECT_LT(x[0].Position.x, x[1].Position.x);
  EXPECT_LT(x[1].Position.y, x[2].Position.y);
  EXPECT_EQ(x[0].Position.x, x[3].Position.x);
  for (int k = 0; k < 4; ++k) {
    EXPECT_GE(x[k].Uv.x, 0.0f);
    EXPECT_LE(x[k].Uv.x, 1.0f);
  }
  EXPECT_GT(layout.Atlas->Width, 0);
  EXPECT_EQ(layout.Atlas->Pixels.size(), static_cast<std::size_t>(layout.Atlas->Width * layout.Atlas->Height));

  text.Text = "é\xff";  // one accented letter and one malformed byte
  EXPECT_EQ(text.Layout().GlyphCount(), 2);
}

TEST_F(LayoutTest, AlignmentPlacesTheTextInItsBox) {
  Canvas canvas;
  auto& text = canvas.AddChild<TextWidget>();
  text.SizeDelta = {600, 200};
  text.Text = "Strike";
  text.FontSize = 40;
  const float half = 300;

  text.Alignment = TextAnchor::MiddleLeft;
  Extent left = InkExtent(text.Layout());
  EXPECT_NEAR(left.MinX, -half, 6);

  text.Alignment = TextAnchor::MiddleRight;
  Extent right = InkExtent(text.Layout());
  EXPECT_NEAR(right.MaxX, half, 6);

  text.Alignment = TextAnchor::MiddleCenter;
  Extent center = InkExtent(text.Layout());
  EXPECT_NEAR((center.MinX + center.MaxX) * 0.5f, 0, 4);
  EXPECT_NEAR((center.MinY + center.MaxY) * 0.5f, 0, 12);
  EXPECT_NEAR(center.MaxX - center.MinX, left.MaxX - left.MinX, 0.01);

  text.Alignment = TextAnchor::UpperCenter;
  EXPECT_NEAR(InkExtent(text.Layout()).MinY, -100, 12);
  text.Alignment = TextAnchor::LowerCenter;
  EXPECT_NEAR(InkExtent(text.Layout()).MaxY, 100, 14);

  // A pivot at the top-left measures the same glyphs from that corner.
  text.Alignment = TextAnchor::MiddleLeft;
  text.Pivot = {0, 0};
  EXPECT_NEAR(InkExtent(text.Layout()).MinX, 0, 6);
}

TEST_F(LayoutTest, LinesBreakAtLineFeedsAndWrapAtSpaces) {
  Canvas canvas;
  auto& text = canvas.AddChild<TextWidget>();
  text.SizeDelta = {260, 400};
  text.FontSize = 40;
  text.Text = "Round\nof 32";
  const TextLayout& twoLines = text.Layout();
  EXPECT_EQ(twoLines.LineCount, 2);
  EXPECT_EQ(twoLines.GlyphCount(), 11);
  EXPECT_GT(twoLines.Vertices[6 * 4].Position.y, twoLines.Vertices[0].Position.y + 30);

  text.Text = "Your shot clock expired";
  text.WordWrap = true;
  text.Alignment = TextAnchor::UpperLeft;
  const TextLayout& wrapped = text.Layout();
  EXPECT_GE(wrapped.LineCount, 3);
  Extent e = InkExtent(wrapped);
  EXPECT_GE(e.MinX, -130 - 3);
  EXPECT_LE(e.MaxX, 130 + 3);
}

TEST_F(LayoutTest, GlyphsAreInScreenPixelsAndScaleWithTheCanvas) {
  Canvas canvas;
  auto& text = canvas.AddChild<TextWidget>();
  text.SizeDelta = {400, 100};
  text.Text = "300";
  const float narrow = InkExtent(text.Layout()).MaxX - InkExtent(text.Layout()).MinX;
  Input::SetScreenSize(2160, 3840);
  EXPECT_EQ(text.PixelsPerUnit(), 2.0f);
  const float wide = InkExtent(text.Layout()).MaxX - InkExtent(text.Layout()).MinX;
  EXPECT_NEAR(wide / narrow, 2.0f, 0.08f);
}

TEST_F(LayoutTest, MissingFontGivesAnEmptyLayoutAndOneLogLine) {
  LogCapture log;
  TextWidget text;
  text.FontName = "fonts/NoSuchFont.ttf";
  text.Text = "X";
  EXPECT_EQ(text.Layout().GlyphCount(), 0);
  EXPECT_EQ(text.Layout().Atlas, nullptr);
  EXPECT_TRUE(log.Contains("NoSuchFont.ttf"));
}
