#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/overlay.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/ui_draw_list.h"
#include "frontend/frames_per_second_manager.h"
#include "frontend/ios_review_request.h"
#include "frontend/url_link_button.h"
#include "ui_test_helpers.h"

using namespace engine;

namespace {
class WidgetsTest : public UiTest {
protected:
  void SetUp() override {
    Engine::Instance().Reset();  // headless, time scale 1
    UiTest::SetUp();
  }
  void TearDown() override {
    Engine::Instance().Reset();
    UiTest::TearDown();
  }
};
}  // namespace

TEST_F(WidgetsTest, UrlLinkButtonHandsItsAddressToTheOpener) {
  Button button("Privacy");
  UrlLinkButton& link = UrlLinkButton::Attach(button, "https://example.org/privacy");
  LogCapture log;
  button.PointerClick();
  // Headless, the opener logs the address instead of opening it.
  EXPECT_TRUE(log.Contains("https://example.org/privacy"));

  LogCapture quiet;
  link.Url.clear();
  button.PointerClick();
  EXPECT_TRUE(quiet.Lines().empty());

  // A disabled button never clicks.
  link.Url = "https://example.org/store";
  button.Interactable = false;
  button.PointerClick();
  EXPECT_FALSE(quiet.Contains("example.org/store"));
}

TEST_F(WidgetsTest, FrameRateIsTheMeanOfPerFrameRates) {
  FramesPerSecondManager fps;
  for (int i = 0; i < 15; ++i) fps.OnFrame(1.0f / 60);
  for (int i = 0; i < 8; ++i) fps.OnFrame(1.0f / 30);
  // 15 frames at 60 and 8 at 30 fill the half second: (15*60 + 8*30) / 23 = 49.57, whereas
  // frames over elapsed time would say 44.5.
  EXPECT_EQ(fps.Format(), "49.57 FPS");
}

TEST_F(WidgetsTest, FrameRateTextChangesTwiceASecond) {
  FramesPerSecondManager fps;
  // Half a second at 60 frames per second, then the rate drops to 30.
  int firstText = -1;
  for (int i = 1; i <= 40 && firstText < 0; ++i) {
    fps.OnFrame(1.0f / 60);
    if (!fps.Format().empty()) firstText = i;
  }
  EXPECT_NEAR(firstText, 30, 1);
  EXPECT_EQ(fps.Format(), "60.00 FPS");
  int changedAt = -1;
  for (int i = 1; i <= 30 && changedAt < 0; ++i) {
    fps.OnFrame(1.0f / 30);
    if (fps.Format() != "60.00 FPS") changedAt = i;
  }
  EXPECT_NEAR(changedAt, 15, 1);
  EXPECT_EQ(fps.Format(), "30.00 FPS");

  // Paused time gives frames without a rate; the text keeps its last value.
  for (int i = 0; i < 100; ++i) fps.OnFrame(0);
  EXPECT_EQ(fps.Format(), "30.00 FPS");
}

TEST_F(WidgetsTest, FrameRateOverlayShowsRateAndScreenSize) {
  FramesPerSecondManager fps;
  for (int i = 0; i < 31; ++i) fps.OnFrame(1.0f / 60);
  std::vector<OverlayLabel> labels = CollectOverlayLabels({&fps});
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0].Text, fps.Format());
  EXPECT_EQ(labels[1].Text, "1080");
  EXPECT_EQ(labels[2].Text, "1920");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(labels[i].Rect, (UiRect{0, 100.0f + 20 * i, 200, 20}));

  fps.IsShowFPS = false;
  EXPECT_TRUE(CollectOverlayLabels({&fps}).empty());
  iOSReviewRequest::Request();  // a no-op hook; it must simply be callable
}

TEST_F(WidgetsTest, FadeTriggersAnimateTheGroupAlpha) {
  Canvas canvas;
  auto& overlay = canvas.AddChild<CanvasGroup>("BlackOverlay");
  auto& fade = overlay.AddChild<FadeAnimator>(overlay);
  fade.SetTrigger("FadeIn");
  EXPECT_EQ(overlay.Alpha, 0.0f);
  EXPECT_TRUE(fade.IsPlaying());
  fade.OnFrame(0.125f);
  EXPECT_NEAR(overlay.Alpha, 0.5f, 1e-5);
  fade.OnFrame(0.2f);
  EXPECT_EQ(overlay.Alpha, 1.0f);
  EXPECT_FALSE(fade.IsPlaying());

  fade.SetTrigger("FadeOut");
  fade.OnFrame(0.3f);
  EXPECT_EQ(overlay.Alpha, 0.0f);

  LogCapture log;
  fade.SetTrigger("Spin");
  EXPECT_TRUE(log.Contains("Spin"));
  EXPECT_EQ(overlay.Alpha, 0.0f);
}

TEST_F(WidgetsTest, DrawListHoldsRectsTextsAndOverlaysInOrder) {
  GameObject root("Root");
  auto& canvas = root.AddChild<Canvas>();
  auto& group = canvas.AddChild<CanvasGroup>("Page");
  group.Alpha = 0.5f;
  auto& button = group.AddChild<Button>("Play");
  button.Place({0, 0}, {100, 200}, {300, 100});
  button.TextureName = "button";
  auto& label = button.AddChild<TextWidget>("Label");
  label.Stretch();
  label.Text = "Play";
  label.Color = {1, 0, 0, 1};
  auto& hidden = canvas.AddChild<ImageWidget>("Hidden");
  hidden.SetActive(false);
  auto& fps = root.AddChild<FramesPerSecondManager>();
  (void)fps;

  std::vector<UiDrawItem> items = BuildUiDrawList({&root});
  ASSERT_EQ(items.size(), 5u);  // button, label, three overlay labels
  EXPECT_EQ(items[0].Kind, UiDrawKind::Rect);
  EXPECT_EQ(items[0].Source, &button);
  EXPECT_EQ(items[0].ScreenRect, (UiRect{100, 200, 300, 100}));
  EXPECT_EQ(items[0].TextureName, "button");
  EXPECT_FLOAT_EQ(items[0].Color.a, 0.5f);

  EXPECT_EQ(items[1].Kind, UiDrawKind::Text);
  EXPECT_EQ(items[1].Source, &label);
  EXPECT_EQ(items[1].Color, (Color{1, 0, 0, 0.5f}));
  ASSERT_EQ(items[1].GlyphVertices.size(), 16u);
  ASSERT_NE(items[1].Atlas, nullptr);
  for (const GlyphVertex& v : items[1].GlyphVertices) {
    EXPECT_TRUE((UiRect{100, 200, 300.01f, 100.01f}).Contains(v.Position));
  }
  EXPECT_EQ(items[1].GlyphVertices[0].Position, label.Layout().Vertices[0].Position + label.PivotScreenPosition());

  EXPECT_EQ(items[2].Source, nullptr);
  EXPECT_EQ(items[2].Kind, UiDrawKind::Text);
  EXPECT_EQ(items[3].ScreenRect, (UiRect{0, 120, 200, 20}));
  EXPECT_EQ(items[3].GlyphVertices.size(), 16u);  // "1080"
  EXPECT_GE(items[3].GlyphVertices[0].Position.y, 120.0f);
}
