#include "looks/customize_oil_pattern_view.h"

#include <algorithm>

#include "lane/oil_friction.h"
#include "rules/oil_map.h"
#include "lane/unit_conversion_helper.h"

namespace {
constexpr engine::Color DryWood{0.78f, 0.62f, 0.42f, 1};
constexpr engine::Color HeavyOil{0.12f, 0.36f, 0.92f, 1};

engine::Color Mix(const engine::Color& a, const engine::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
}  // namespace

CustomizeOilPatternView::CustomizeOilPatternView(std::string name, int rows_, int columns_, float drawnFeet_)
    : engine::Widget(std::move(name)), rows(std::max(rows_, 1)), columns(std::max(columns_, 1)), drawnFeet(drawnFeet_) {
  const float cellWidth = 1.0f / static_cast<float>(columns);
  const float cellHeight = 1.0f / static_cast<float>(rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      auto& cell = AddChild<engine::ImageWidget>("OilCell");
      // Anchored by fractions of the view, so the grid fills whatever size the page gives it;
      // row 0 at the bottom, a one-unit seam between cells.
      cell.AnchorMin = {static_cast<float>(column) * cellWidth, 1.0f - static_cast<float>(row + 1) * cellHeight};
      cell.AnchorMax = {static_cast<float>(column + 1) * cellWidth, 1.0f - static_cast<float>(row) * cellHeight};
      cell.SizeDelta = {-1, -1};
      cell.RaycastTarget = false;
      cells.push_back(&cell);
    }
  }
  percents.assign(cells.size(), 0.0f);
  ShowOilMap(nullptr);
}

float CustomizeOilPatternView::OilPercentAt(const OilMap* map, float feet, float across) {
  // The ball's rule works in metres across an oiled width; a width of -1 … 1 makes "across" plain.
  const float x = -1.0f + 2.0f * std::clamp(across, 0.0f, 1.0f);
  const float factor = OilFactorAt(map, x, UnitConversionHelper::FootToMeter(feet), -1.0f, 1.0f);
  return std::clamp((1.0f - factor) * 100.0f, 0.0f, 100.0f);
}

void CustomizeOilPatternView::ShowOilMap(const OilMap* map) {
  shown = map;
  for (int row = 0; row < rows; ++row) {
    const float feet = (static_cast<float>(row) + 0.5f) * drawnFeet / static_cast<float>(rows);
    for (int column = 0; column < columns; ++column) {
      const float across = (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
      const float percent = OilPercentAt(map, feet, across);
      const std::size_t i = static_cast<std::size_t>(row * columns + column);
      percents[i] = percent;
      cells[i]->Color = Mix(DryWood, HeavyOil, percent / 100.0f);
    }
  }
}

const engine::ImageWidget& CustomizeOilPatternView::Cell(int row, int column) const {
  return *cells.at(static_cast<std::size_t>(row * columns + column));
}

float CustomizeOilPatternView::CellOilPercent(int row, int column) const {
  return percents.at(static_cast<std::size_t>(row * columns + column));
}
