#include "gameplay/shot_tracking_card.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui/text_widget.h"
#include "lane/unit_conversion_helper.h"
#include "looks/customize_oil_pattern_view.h"
#include "looks/hud_widgets.h"

namespace {

namespace geo = lane_geometry;

// Reference units (the 1080 × 1920 layout): a narrow strip low on the left, over the near lane,
// below the rack in portrait and beside it in landscape, above the bottom row of buttons.
constexpr float CardWidth = 430;
constexpr float CardHeight = 540;
constexpr float LaneWidthOnCard = 96;
constexpr float LaneHeightOnCard = 500;
constexpr float Margin = 20;
constexpr float DrawnFeet = 60;  // foul line to the head pin
constexpr float FontSize = 29;
constexpr float LeastHookDegrees = 1;
// Or a ball that came this many boards back towards the pocket side from the arrows.
constexpr float LeastPathHookBoards = 3;
constexpr std::size_t BreakpointLine = 3;  // of the card's six lines

std::string Format(const char* format, double a, double b = 0) {
  // A figure that rounds to zero reads "0.0", never "-0.0".
  if (std::fabs(a) < 0.05) a = 0;
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

std::vector<std::string> ShotCardLines(const ShotFigures& f, MeasureUnits units) {
  const bool metric = units == MeasureUnits::Metric;
  const double speedFactor = metric ? 3.6 : 3600.0 / 1609.344;
  const char* speedUnit = metric ? "km/h" : "mph";
  const double breakDistance = metric ? UnitConversionHelper::FootToMeter(f.BreakpointFeet) : f.BreakpointFeet;
  std::vector<std::string> out;
  out.push_back(Format("Speed %.1f ", f.SpeedRelease * speedFactor) + speedUnit);
  out.push_back(Format("At pins %.1f ", f.SpeedAtPins * speedFactor) + speedUnit);
  out.push_back(Format("Arrows bd %.1f", f.BoardAtArrows));
  if (f.Gutter && f.PathHookBoards >= LeastPathHookBoards) {
    // Hooked off the lane: its last direction, along the gutter, would tell nothing.
    out.push_back(Format("Hooked %.0f bd to gutter", f.PathHookBoards));
  } else if (ShowsBreakpoint(f)) {
    out.push_back(Format(metric ? "Break %.1f at %.1f m" : "Break %.1f at %.0f ft", f.BreakpointBoard, breakDistance));
  } else {
    out.push_back("No hook");
  }
  out.push_back(Format("Entry %.1f\xC2\xB0", f.EntryAngle));
  out.push_back(Format("Pins bd %.1f", f.BoardAtPins));
  return out;
}

bool ShowsBreakpoint(const ShotFigures& f) {
  return f.EntryAngle - f.LaunchAngle >= LeastHookDegrees || f.PathHookBoards >= LeastPathHookBoards;
}

std::string ShotCardHeading(const TrackedShot& shot, int pinCount) {
  if (shot.Strike) return "Strike";
  const int fallen = static_cast<int>(shot.Fallen.size());
  // A ball that met no pin yet leaves pins down (a pin the kickback threw back) is read by its
  // pins; a spare ball that met nothing simply missed the spare.
  if (!shot.Figures.HitPins && fallen == 0 && shot.FullRack) return "Gutter";
  if (shot.FullRack) return std::to_string(fallen) + (fallen == 1 ? " Pin" : " Pins");
  const int standing = shot.PinsStanding > 0 ? shot.PinsStanding : pinCount;
  return fallen >= standing ? "Spare" : "Missed Spare";
}

ShotTrackingCard::ShotTrackingCard(std::string name) : engine::Button(std::move(name)) {
  Place(hud::BottomLeft, {16, -160}, {CardWidth, CardHeight});
  // Nearly opaque: the strike and spare words that flash over the lane must not show through.
  Color = {hud::Panel.r, hud::Panel.g, hud::Panel.b, 0.92f};
  Colors.HighlightedColor = Colors.NormalColor;
  OnClick.AddListener([this] {
    isDismissed = true;
    SetActive(false);
  });

  lanePicture = &AddChild<CustomizeOilPatternView>("ShotTrackingLane", 30, 8, DrawnFeet);
  lanePicture->Place(hud::TopLeft, {Margin, Margin}, {LaneWidthOnCard, LaneHeightOnCard});
  for (int i = 0; i < PathDots; ++i) {
    auto& dot = lanePicture->AddChild<engine::ImageWidget>("ShotPathDot");
    dot.Color = hud::Cream;
    dot.RaycastTarget = false;
    dots.push_back(&dot);
  }
  breakpoint = &lanePicture->AddChild<engine::ImageWidget>("ShotBreakpoint");
  breakpoint->Color = hud::Crimson;
  breakpoint->RaycastTarget = false;

  const float textLeft = Margin * 2 + LaneWidthOnCard;
  const float textWidth = CardWidth - textLeft - Margin / 2;
  heading = &hud::AddText(*this, "ShotTrackingHeading", "", hud::TopLeft, {textLeft, Margin}, {textWidth, 48}, 38,
                          hud::Gold, true, engine::TextAnchor::MiddleLeft);
  for (int i = 0; i < 6; ++i) {
    lines.push_back(&hud::AddText(*this, "ShotTrackingLine", "", hud::TopLeft,
                                  {textLeft, Margin + 62 + static_cast<float>(i) * 74}, {textWidth, 70}, FontSize,
                                  i == BreakpointLine ? hud::Crimson : hud::Cream, false, engine::TextAnchor::MiddleLeft));
  }
  for (engine::TextWidget* text : lines) text->RaycastTarget = false;
  heading->RaycastTarget = false;
  SetActive(false);
}

void ShotTrackingCard::Show(const TrackedShot& shot, const std::vector<ShotTracker::Sample>& path,
                            const geo::AlleyDimensions& alley, const OilMap* oil, MeasureUnits units, int pinCount,
                            bool isPinsRead) {
  if (isDismissed) return;
  lanePicture->ShowOilMap(oil);
  // A spot on the lane as a point on the picture: the foul line at the bottom, the bowler's left
  // on the left.
  auto place = [&](engine::ImageWidget& mark, const engine::Vec3& p, float size) {
    const float across = std::clamp((p.x + alley.LaneHalfWidth) / (2 * alley.LaneHalfWidth), 0.0f, 1.0f);
    const float along = std::clamp(UnitConversionHelper::MeterToFoot(p.z) / DrawnFeet, 0.0f, 1.0f);
    mark.Place(hud::BottomLeft, {across * LaneWidthOnCard, -along * LaneHeightOnCard}, {size, size});
    mark.Pivot = {0.5f, 0.5f};
    mark.SetActive(true);
  };
  for (std::size_t i = 0; i < dots.size(); ++i) {
    if (path.empty()) {
      dots[i]->SetActive(false);
      continue;
    }
    const std::size_t at = i * (path.size() - 1) / (dots.size() - 1);
    place(*dots[i], path[at].Position, 9);
  }
  const ShotFigures& f = shot.Figures;
  engine::Vec3 breakSpot{alley.XAtBoard(f.BreakpointBoard, f.LeftHanded), 0,
                         UnitConversionHelper::FootToMeter(f.BreakpointFeet)};
  if (path.empty() || !ShowsBreakpoint(f)) breakpoint->SetActive(false);
  else place(*breakpoint, breakSpot, 22);

  heading->Text = isPinsRead ? ShotCardHeading(shot, pinCount) : "";
  const std::vector<std::string> text = ShotCardLines(f, units);
  for (std::size_t i = 0; i < lines.size() && i < text.size(); ++i) lines[i]->Text = text[i];
  // The breakpoint's line is red like its mark; a straight ball's "No hook" is plain text.
  lines[BreakpointLine]->Color = ShowsBreakpoint(f) ? hud::Crimson : hud::Cream;
  SetActive(true);
}
