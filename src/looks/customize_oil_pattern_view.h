// A drawing of an oil pattern on the customise page: the lane as a grid of cells, the foul line
// at the bottom and the pins' end at the top as the bowler sees it, each cell tinted from the
// wood's colour towards oil blue by how much oil lies there. Plain interface rectangles, so it
// needs no renderer of its own and can be checked headless.
#pragma once
#include <vector>

#include "engine/ui/widget.h"

struct OilMap;

class CustomizeOilPatternView : public engine::Widget {
 public:
  CustomizeOilPatternView(std::string name, int rows, int columns, float drawnFeet);

  // Tints the cells for the map; null draws a dry lane.
  void ShowOilMap(const OilMap* map);
  const OilMap* ShownOilMap() const { return shown; }

  int Rows() const { return rows; }
  int Columns() const { return columns; }
  // Row 0 is the row nearest the foul line, column 0 the left edge.
  const engine::ImageWidget& Cell(int row, int column) const;
  // The oil shown in a cell, in percent.
  float CellOilPercent(int row, int column) const;

  // The oil at a spot, in percent: feet from the foul line, across from 0 (left) to 1 (right),
  // read by the same rule as the ball's friction.
  static float OilPercentAt(const OilMap* map, float feet, float across);

 private:
  int rows;
  int columns;
  float drawnFeet;
  const OilMap* shown = nullptr;
  std::vector<engine::ImageWidget*> cells;  // row by row
  std::vector<float> percents;
};
