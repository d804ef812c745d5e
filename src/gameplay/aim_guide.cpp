#include "gameplay/aim_guide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "control/bowl_camera.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/text_widget.h"
#include "lane/lane_geometry.h"
#include "looks/hud_widgets.h"
#include "rules/bowl_limits.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace geo = lane_geometry;

constexpr engine::Color GuideDot{1.0f, 0.92f, 0.55f, 0.75f};
constexpr engine::Color PreviewDot{0.55f, 0.82f, 1.0f, 0.45f};  // faint: a forecast, not a setting
constexpr engine::Color TargetColour{1.0f, 0.83f, 0.25f, 0.95f};
constexpr engine::Color MeterTrack{0.05f, 0.06f, 0.1f, 0.8f};
constexpr engine::Color MeterFill{0.55f, 0.82f, 1.0f, 0.95f};
constexpr float DotSize = 12;       // reference units
constexpr float MeterWidth = 220;   // the whole track: half for each way
constexpr float MeterHeight = 16;

engine::ImageWidget& AddMark(engine::GameObject& parent, const std::string& name, engine::Color colour) {
  auto& mark = parent.AddChild<engine::ImageWidget>(name);
  mark.Place(hud::TopLeft, {0, 0}, {DotSize, DotSize});
  mark.Color = colour;
  mark.RaycastTarget = false;
  return mark;
}

// Puts a widget's centre on a screen point (pixels), in the canvas's units.
void CentreAt(engine::Widget& widget, Vec2 screen, float pixelsPerUnit) {
  widget.AnchoredPosition = screen / pixelsPerUnit - widget.SizeDelta / 2;
}

std::string OneDecimal(const char* format, float value) {
  char text[48];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}

}  // namespace

AimGuide::AimGuide() : engine::Widget("AimGuide") {
  Stretch();
  // Drawn first, under the aim line.
  for (int i = 0; i < PreviewDots; ++i) {
    previewDots.push_back(&AddMark(*this, "PathPreviewDot" + std::to_string(i + 1), PreviewDot));
    previewDots.back()->SizeDelta = {DotSize * 0.8f, DotSize * 0.8f};
  }
  for (int i = 0; i < LineDots; ++i) dots.push_back(&AddMark(*this, "AimGuideDot" + std::to_string(i + 1), GuideDot));
  targetMark = &AddMark(*this, "AimGuideTarget", TargetColour);
  targetMark->SizeDelta = {DotSize * 2.2f, DotSize * 2.2f};
  targetText = &hud::AddText(*this, "AimGuideTargetText", "", hud::TopLeft, {0, 0}, {260, 44}, 32, hud::Gold, true);
  stanceText = &hud::AddText(*this, "AimGuideStanceText", "", hud::TopLeft, {0, 0}, {300, 44}, 30, hud::Cream, true);
  spinTrack = &AddMark(*this, "SpinMeterTrack", MeterTrack);
  spinTrack->SizeDelta = {MeterWidth, MeterHeight};
  spinFill = &AddMark(*this, "SpinMeterFill", MeterFill);
  spinFill->SizeDelta = {0, MeterHeight - 6};
  spinText = &hud::AddText(*this, "SpinMeterText", "", hud::TopLeft, {0, 0}, {300, 40}, 30, hud::Sky, true);
}

int AimGuide::ShownPreviewDots() const {
  int shown = 0;
  for (const engine::ImageWidget* dot : previewDots) shown += dot->IsActiveSelf() ? 1 : 0;
  return shown;
}

void AimGuide::Follow(const BowlCamera& controls, MeasureUnits units, const std::vector<Vec3>& previewPath,
                      bool leftHanded) {
  const float w = static_cast<float>(engine::Input::ScreenWidth());
  const float h = static_cast<float>(engine::Input::ScreenHeight());
  const float ppu = PixelsPerUnit() > 0 ? PixelsPerUnit() : 1;
  const engine::Camera& camera = controls.Camera();
  auto onScreen = [&](const Vec3& p) -> std::optional<Vec2> {
    const std::optional<Vec3> s = camera.WorldToScreen(p, w, h);
    if (!s || s->z <= 0) return std::nullopt;
    return Vec2{s->x, s->y};
  };
  const geo::AlleyDimensions alley;

  // The preview: dots spread evenly over the path, from in front of the ball to the pins.
  for (int i = 0; i < PreviewDots; ++i) {
    engine::ImageWidget& dot = *previewDots[static_cast<std::size_t>(i)];
    std::optional<Vec2> s;
    if (previewPath.size() > 1) {
      const std::size_t at = (previewPath.size() - 1) * static_cast<std::size_t>(i + 2) / (PreviewDots + 1);
      const Vec3 p = previewPath[std::min(at, previewPath.size() - 1)];
      s = onScreen({p.x, 0.01f, p.z});
    }
    dot.SetActive(s.has_value());
    if (s) CentreAt(dot, *s, ppu);
  }

  // The line the ball starts on, a little above the lane, from the ball to the arrows.
  const Vec3 start{controls.BallBowlPosition.x, 0.01f, controls.BallBowlPosition.z};
  const Vec3 forward = controls.AimRotation().Rotate({0, 0, 1});
  const float reach = forward.z > 0.01f ? (geo::ArrowsZ - start.z) / forward.z : 0;
  const Vec3 atArrows = start + forward * reach;
  for (int i = 0; i < LineDots; ++i) {
    // The first dots lie under the ball; the line begins in front of it.
    const float f = 0.12f + 0.88f * static_cast<float>(i) / static_cast<float>(LineDots - 1);
    const std::optional<Vec2> s = onScreen(start + forward * (reach * f));
    dots[static_cast<std::size_t>(i)]->SetActive(s.has_value());
    if (s) CentreAt(*dots[static_cast<std::size_t>(i)], *s, ppu);
  }
  const std::optional<Vec2> target = onScreen(atArrows);
  targetMark->SetActive(target.has_value());
  targetText->SetActive(target.has_value());
  if (target) {
    CentreAt(*targetMark, *target, ppu);
    const char* at = units == MeasureUnits::Metric ? "Bd %.1f at 4.6 m" : "Bd %.1f at 15 ft";
    targetText->Text = OneDecimal(at, alley.BoardAt(atArrows.x, leftHanded));
    // Beside the mark, clear of the aim band's own label above it.
    CentreAt(*targetText, *target + Vec2{(targetText->SizeDelta.x / 2 + 24) * ppu, 0}, ppu);
  }

  // The stance, under the ball.
  const std::optional<Vec2> ball = onScreen(controls.BallBowlPosition);
  const Vec2 ballAt = ball ? *ball : Vec2{w / 2, 0.75f * h};
  stanceText->Text = OneDecimal("Stance bd %.1f", alley.BoardAt(controls.BallBowlPosition.x, leftHanded));
  CentreAt(*stanceText, ballAt + Vec2{0, 0.115f * h}, ppu);

  // The spin meter beside the ball: filled from the middle towards the side the ball will
  // hook to, as far as the setting's share of the most.
  const float spin = controls.BallBowlRotation.z > 180 ? controls.BallBowlRotation.z - 360 : controls.BallBowlRotation.z;
  spinShare = std::fmin(std::fabs(spin) / MaxSpinDegrees, 1.0f);
  // A positive setting hooks the ball to the left, whoever throws it: a left-hander's bands set
  // the other sign (the controls turn them), so the meter shows the way the ball will go.
  spinSide = spinShare < 0.005f ? 0 : (spin > 0 ? -1 : 1);
  const Vec2 meterCentre = ballAt + Vec2{0, 0.05f * h};
  CentreAt(*spinTrack, meterCentre, ppu);
  const float fillWidth = spinShare * (MeterWidth / 2 - 4);
  spinFill->SizeDelta.x = fillWidth;
  CentreAt(*spinFill, meterCentre + Vec2{static_cast<float>(spinSide) * fillWidth / 2 * ppu, 0}, ppu);
  spinFill->SetActive(spinSide != 0);
  if (spinSide == 0) {
    spinText->Text = "No spin";
  } else {
    // The arrow points the way the ball will hook.
    spinText->Text = std::string(spinSide < 0 ? "\xE2\x97\x80 " : "") + OneDecimal("Spin %.0f\xC2\xB0", std::fabs(spin)) +
                     (spinSide > 0 ? " \xE2\x96\xB6" : "");
  }
  CentreAt(*spinText, meterCentre + Vec2{0, 0.03f * h}, ppu);
}
