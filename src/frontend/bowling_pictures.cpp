#include "frontend/bowling_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"
#include "engine/ui/font.h"

namespace bowling_pictures {

namespace {

// Enough for the largest picture: 50 scores with their joining lines, or 200 tracked balls
// with the lane and its pins.
constexpr std::size_t ShapePool = 900;
constexpr std::size_t LabelPool = 24;
constexpr float HeadPinBoard = 20;
constexpr float PocketBoard = 17.5f;
constexpr float BoardWidthInches = 1.0641f;
constexpr float PinSpacingInches = 12;

constexpr engine::Color Cream{1.0f, 0.97f, 0.9f};
constexpr engine::Color Gold{1.0f, 0.83f, 0.25f};
constexpr engine::Color Sky{0.55f, 0.82f, 1.0f};
constexpr engine::Color Muted{0.72f, 0.74f, 0.8f};
constexpr engine::Color Grid{0.72f, 0.74f, 0.8f, 0.25f};
constexpr engine::Color Frame{0.02f, 0.03f, 0.06f, 0.55f};
constexpr engine::Color Wood{0.80f, 0.63f, 0.42f, 0.95f};
constexpr engine::Color Gutter{0.16f, 0.17f, 0.2f, 0.95f};
constexpr engine::Color PinWhite{0.97f, 0.97f, 0.97f};
constexpr engine::Color NoStrikeDot{0.15f, 0.45f, 0.95f};
constexpr engine::Color StrikeDot{0.93f, 0.35f, 0.1f};

// The plot's box inside the picture, leaving room for the axis labels.
constexpr float PlotLeft = 0.13f, PlotRight = 0.97f, PlotTop = 0.1f, PlotBottom = 0.8f;

int FloorTo50(double value) { return static_cast<int>(std::floor(value / 50)) * 50; }
int CeilTo50(double value) { return static_cast<int>(std::ceil(value / 50)) * 50; }

std::string Format(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

ScoreLine ScoreLineOf(const std::vector<int>& history, std::size_t games) {
  ScoreLine line;
  const std::size_t first = history.size() > games ? history.size() - games : 0;
  line.Scores.assign(history.begin() + static_cast<std::ptrdiff_t>(first), history.end());
  if (line.Scores.empty()) return line;
  line.Average = std::accumulate(line.Scores.begin(), line.Scores.end(), 0.0) / static_cast<double>(line.Scores.size());
  const auto [low, high] = std::minmax_element(line.Scores.begin(), line.Scores.end());
  line.Low = std::max(0, FloorTo50(*low));
  line.High = std::min(300, CeilTo50(*high));
  // A run of equal scores, or a narrow one, still gets a readable span.
  if (line.High - line.Low < 100) {
    line.High = std::min(300, line.Low + 100);
    line.Low = line.High - 100;
  }
  return line;
}

std::vector<PinDot> PinDotsOf(const std::vector<services::TrackedBall>& balls) {
  std::vector<PinDot> dots;
  for (const auto& ball : balls) {
    if (ball.PinCount != 10 || !ball.FullRack || !ball.HitPins) continue;
    dots.push_back({std::clamp(ball.BoardAtPins, 0.0f, static_cast<float>(LaneBoards)), ball.Strike, ball.LeftHanded});
  }
  return dots;
}

std::vector<AngleBin> StrikesByEntryAngle(const std::vector<services::TrackedBall>& balls) {
  std::vector<AngleBin> bins(AngleBins);
  for (const auto& ball : balls) {
    if (ball.PinCount != 10 || !ball.FullRack || !ball.HitPins || !std::isfinite(ball.EntryAngle)) continue;
    const int bin = std::clamp(static_cast<int>(std::floor(std::fabs(ball.EntryAngle))), 0, AngleBins - 1);
    ++bins[static_cast<std::size_t>(bin)].Balls;
    if (ball.Strike) ++bins[static_cast<std::size_t>(bin)].Strikes;
  }
  return bins;
}

CarryCurve ParseCarryCurve(const std::string& text) {
  CarryCurve curve;
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return curve;
  const auto angles = json.find("angles");
  const auto percent = json.find("strike_percent");
  if (angles == json.end() || percent == json.end() || !angles->is_array() || !percent->is_array() ||
      angles->size() != percent->size() || angles->size() > 64) {
    return curve;
  }
  for (std::size_t i = 0; i < angles->size(); ++i) {
    const auto& a = (*angles)[i];
    const auto& p = (*percent)[i];
    if (!a.is_number() || !p.is_number()) return {};
    const float angle = a.get<float>();
    const float strikes = p.get<float>();
    if (!(angle >= 0 && angle <= AngleBins) || !(strikes >= 0 && strikes <= 100)) return {};
    curve.Angles.push_back(angle);
    curve.StrikePercent.push_back(strikes);
  }
  return curve;
}

CarryCurve LoadCarryCurve() {
  constexpr const char* Name = "config/carry_curve.json";
  const auto bytes = engine::Storage::LoadResource(Name);
  if (!bytes) {
    engine::LogError(std::string("The lane's carry curve (") + Name + ") is missing; the entry-angle picture shows yours alone.");
    return {};
  }
  CarryCurve curve = ParseCarryCurve(std::string(bytes->begin(), bytes->end()));
  if (curve.Angles.empty()) {
    engine::LogError(std::string("The lane's carry curve (") + Name + ") is damaged; the entry-angle picture shows yours alone.");
  }
  return curve;
}

float LaneFraction(float board, bool leftHanded) {
  const float fromHandGutter = std::clamp((board - 0.5f) / LaneBoards, 0.0f, 1.0f);
  return leftHanded ? fromHandGutter : 1 - fromHandGutter;
}

BowlingPicture::BowlingPicture(std::string name, Kind kind, float labelFontSize)
    : Widget(std::move(name)), kind(kind), labelFontSize(labelFontSize) {
  Stretch();
  auto& frame = AddChild<engine::ImageWidget>(Name() + "Frame");
  frame.Stretch();
  frame.Color = Frame;  // and the picture's target for a tap
  shapes.reserve(ShapePool);
  for (std::size_t i = 0; i < ShapePool; ++i) {
    auto& shape = AddChild<engine::ImageWidget>(Name() + "Shape");
    shape.RaycastTarget = false;
    shape.SetActive(false);
    shapes.push_back(&shape);
  }
  for (std::size_t i = 0; i < LabelPool; ++i) {
    auto& label = AddChild<engine::TextWidget>(Name() + "Label");
    label.SetActive(false);
    labels.push_back(&label);
  }
}

std::vector<std::string> BowlingPicture::TextsShown() const {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < labelsUsed; ++i) texts.push_back(labels[i]->Text);
  return texts;
}

void BowlingPicture::Begin() {
  shapesUsed = 0;
  labelsUsed = 0;
}

void BowlingPicture::End() {
  for (std::size_t i = shapesUsed; i < shapes.size(); ++i) shapes[i]->SetActive(false);
  for (std::size_t i = labelsUsed; i < labels.size(); ++i) labels[i]->SetActive(false);
}

void BowlingPicture::Box(float x0, float y0, float x1, float y1, engine::Color color) {
  if (shapesUsed == shapes.size()) return;
  engine::ImageWidget& shape = *shapes[shapesUsed++];
  shape.AnchorMin = {std::min(x0, x1), std::min(y0, y1)};
  shape.AnchorMax = {std::max(x0, x1), std::max(y0, y1)};
  shape.Pivot = {0.5f, 0.5f};
  shape.AnchoredPosition = {0, 0};
  shape.SizeDelta = {0, 0};
  shape.Color = color;
  shape.SetActive(true);
}

void BowlingPicture::Dot(float x, float y, float size, engine::Color color) {
  if (shapesUsed == shapes.size()) return;
  engine::ImageWidget& shape = *shapes[shapesUsed++];
  shape.Place({x, y}, {0, 0}, {size, size});
  shape.Pivot = {0.5f, 0.5f};
  shape.Color = color;
  shape.SetActive(true);
}

void BowlingPicture::Line(float x0, float y0, float x1, float y1, float size, engine::Color color) {
  // The picture is wider than tall, so a step along x counts for more.
  const float length = std::hypot((x1 - x0) * 1.6f, y1 - y0);
  const int steps = std::clamp(static_cast<int>(length * 90), 1, 16);
  for (int i = 1; i < steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, size, color);
  }
}

void BowlingPicture::Label(const std::string& text, float x, float y, float width, engine::TextAnchor alignment,
                           engine::Color color, float scale) {
  if (labelsUsed == labels.size()) return;
  engine::TextWidget& label = *labels[labelsUsed++];
  label.AnchorMin = {x - width / 2, y};
  label.AnchorMax = {x + width / 2, y};
  label.Pivot = {0.5f, 0.5f};
  label.AnchoredPosition = {0, 0};
  label.SizeDelta = {0, labelFontSize * scale * 1.4f};
  label.Text = text;
  label.FontSize = labelFontSize * scale;
  label.Color = color;
  label.Alignment = alignment;
  label.SetActive(true);
}

void BowlingPicture::EmptyNote(const std::string& text) {
  Label(text, 0.5f, 0.5f, 0.92f, engine::TextAnchor::MiddleCenter, Muted);
  labels[labelsUsed - 1]->WordWrap = true;
  labels[labelsUsed - 1]->SizeDelta.y = labelFontSize * 4;
}

void BowlingPicture::ShowScores(const ScoreLine& line) {
  Begin();
  for (auto* label : labels) label->WordWrap = false;
  if (line.Scores.empty()) {
    EmptyNote(NoScoresLine);
    End();
    return;
  }
  const float dot = labelFontSize * 0.32f;
  auto yOf = [&](double score) {
    return PlotBottom - static_cast<float>((score - line.Low) / (line.High - line.Low)) * (PlotBottom - PlotTop);
  };
  const std::size_t count = line.Scores.size();
  auto xOf = [&](std::size_t i) {
    return count == 1 ? (PlotLeft + PlotRight) / 2
                      : PlotLeft + (PlotRight - PlotLeft) * static_cast<float>(i) / static_cast<float>(count - 1);
  };
  const int middle = (line.Low + line.High) / 2;
  for (int value : {line.Low, middle, line.High}) {
    const float y = yOf(value);
    Box(PlotLeft, y - 0.002f, PlotRight, y + 0.002f, Grid);
    Label(std::to_string(value), PlotLeft / 2, y, PlotLeft, engine::TextAnchor::MiddleCenter, Muted, 0.8f);
  }
  const float average = yOf(line.Average);
  Box(PlotLeft, average - 0.004f, PlotRight, average + 0.004f, Gold);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    Line(xOf(i), yOf(line.Scores[i]), xOf(i + 1), yOf(line.Scores[i + 1]), dot * 0.45f, Sky);
  }
  for (std::size_t i = 0; i < count; ++i) Dot(xOf(i), yOf(line.Scores[i]), dot, Cream);
  Label("Average " + Format("%.0f", line.Average), 0.5f, 0.9f, 0.5f, engine::TextAnchor::MiddleCenter, Gold);
  Label("older", PlotLeft + 0.08f, 0.9f, 0.2f, engine::TextAnchor::MiddleLeft, Muted, 0.8f);
  Label("latest", PlotRight - 0.08f, 0.9f, 0.2f, engine::TextAnchor::MiddleRight, Muted, 0.8f);
  End();
}

void BowlingPicture::ShowPinDots(const std::vector<PinDot>& dots) {
  Begin();
  for (auto* label : labels) label->WordWrap = false;
  if (dots.empty()) {
    EmptyNote(NoBallsLine);
    End();
    return;
  }
  // The lane's last feet between its gutters, seen from the approach: the head pin nearest.
  constexpr float LaneLeft = 0.07f, LaneRight = 0.93f, Top = 0.04f, Bottom = 0.82f;
  const float laneWidth = LaneRight - LaneLeft;
  Box(0.0f, Top, LaneLeft, Bottom, Gutter);
  Box(LaneRight, Top, 1.0f, Bottom, Gutter);
  Box(LaneLeft, Top, LaneRight, Bottom, Wood);
  const int leftHanded = static_cast<int>(std::count_if(dots.begin(), dots.end(), [](const PinDot& d) { return d.LeftHanded; }));
  const bool mostlyLeft = 2 * leftHanded > static_cast<int>(dots.size());
  auto xOf = [&](float board, bool left) { return LaneLeft + laneWidth * LaneFraction(board, left); };
  const float pocket = xOf(PocketBoard, mostlyLeft);
  Box(pocket - 0.003f, Top, pocket + 0.003f, Bottom, engine::Color{0.55f, 0.12f, 0.1f, 0.5f});
  // The rack: four rows, the head pin's row nearest, pins a foot apart across each row.
  const float boardsPerSpacing = PinSpacingInches / BoardWidthInches;
  const float rowY[] = {0.42f, 0.32f, 0.22f, 0.12f};
  for (int row = 0; row < 4; ++row) {
    for (int pin = 0; pin <= row; ++pin) {
      const float board = HeadPinBoard + (static_cast<float>(pin) - static_cast<float>(row) / 2) * boardsPerSpacing;
      Dot(xOf(board, false), rowY[row], labelFontSize * 0.45f, PinWhite);
    }
  }
  // The balls, spread in a band in front of the head pin so that balls on one board stay apart;
  // strikes drawn last, on top.
  const float dot = labelFontSize * 0.22f;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < dots.size(); ++i) {
      if (dots[i].Strike != (pass == 1)) continue;
      const float spread = static_cast<float>((i * 37) % 23) / 22.0f;
      Dot(xOf(dots[i].Board, dots[i].LeftHanded), 0.5f + 0.28f * spread, dot, dots[i].Strike ? StrikeDot : NoStrikeDot);
    }
  }
  const int strikes = static_cast<int>(std::count_if(dots.begin(), dots.end(), [](const PinDot& d) { return d.Strike; }));
  Label(std::to_string(strikes) + " strikes", 0.27f, 0.91f, 0.45f, engine::TextAnchor::MiddleCenter, StrikeDot);
  Label(std::to_string(dots.size() - static_cast<std::size_t>(strikes)) + " others", 0.73f, 0.91f, 0.45f,
        engine::TextAnchor::MiddleCenter, Sky);
  Label("pocket", pocket, Top + 0.05f, 0.3f, engine::TextAnchor::MiddleCenter, engine::Color{0.35f, 0.08f, 0.06f}, 0.8f);
  End();
}

void BowlingPicture::ShowEntryAngles(const std::vector<AngleBin>& bins, const CarryCurve& curve) {
  Begin();
  for (auto* label : labels) label->WordWrap = false;
  const bool any = std::any_of(bins.begin(), bins.end(), [](const AngleBin& b) { return b.Balls > 0; });
  if (!any) {
    EmptyNote(NoBallsLine);
    End();
    return;
  }
  auto xOfAngle = [](float degrees) { return PlotLeft + (PlotRight - PlotLeft) * degrees / AngleBins; };
  auto yOf = [](double percent) { return PlotBottom - static_cast<float>(percent / 100) * (PlotBottom - PlotTop); };
  for (int percent : {0, 50, 100}) {
    const float y = yOf(percent);
    Box(PlotLeft, y - 0.002f, PlotRight, y + 0.002f, Grid);
    Label(std::to_string(percent) + "%", PlotLeft / 2, y, PlotLeft, engine::TextAnchor::MiddleCenter, Muted, 0.8f);
  }
  const float slot = (PlotRight - PlotLeft) / AngleBins;
  for (std::size_t i = 0; i < bins.size(); ++i) {
    const float left = xOfAngle(static_cast<float>(i)) + slot * 0.15f;
    const float right = left + slot * 0.7f;
    const std::string degrees = std::to_string(i) + (i + 1 == bins.size() ? "°+" : "°");
    Label(degrees, (left + right) / 2, PlotBottom + 0.06f, slot, engine::TextAnchor::MiddleCenter, Muted, 0.8f);
    if (bins[i].Balls == 0) continue;
    const float top = yOf(bins[i].StrikePercent());
    Box(left, std::min(top, PlotBottom - 0.006f), right, PlotBottom, Sky);
  }
  for (std::size_t i = 0; i < curve.Angles.size(); ++i) {
    const float x = xOfAngle(curve.Angles[i]);
    const float y = yOf(curve.StrikePercent[i]);
    if (i > 0) Line(xOfAngle(curve.Angles[i - 1]), yOf(curve.StrikePercent[i - 1]), x, y, labelFontSize * 0.16f, Gold);
    Dot(x, y, labelFontSize * 0.3f, Gold);
  }
  Label("bars: yours", 0.3f, 0.93f, 0.45f, engine::TextAnchor::MiddleCenter, Sky, 0.8f);
  if (!curve.Angles.empty()) Label("line: the lane", 0.74f, 0.93f, 0.45f, engine::TextAnchor::MiddleCenter, Gold, 0.8f);
  End();
}

}  // namespace bowling_pictures
