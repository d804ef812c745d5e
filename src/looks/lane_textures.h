// Pictures of the lane drawn by code: lane and approach wood with their markings, and oil
// patterns over the lane. No GL: they can be drawn and checked headless; the renderer uploads
// them when a material is first drawn.
#pragma once
#include <vector>

#include "engine/render/image.h"

namespace looks {

// What the lane's markings need to know, in the sport's own units. The picture covers the lane
// from the foul line (v = 0) to the pit (v = 1); u runs across from the left edge (u = 0) to the
// right edge, and boards are counted from the right edge, board 1 at the right gutter.
struct LaneLayout {
  int BoardCount = 39;
  float WidthInches = 41.5f;
  float LengthFeet = 62.85f;        // foul line to the pit
  float HeadPinFeet = 60.0f;        // foul line to the head pin spot
  float PinSpacingInches = 12.0f;   // pin spots, centre to centre
  int PinRows = 4;
  float ArrowsFeet = 15.0f;         // middle of the arrows' V
  std::vector<int> ArrowBoards{5, 10, 15, 20, 25, 30, 35};
  float GuideDotsFeet = 7.0f;
  std::vector<int> GuideDotBoards{3, 5, 8, 11, 14, 26, 29, 32, 35, 37};
  float PinDeckStartFeet = 59.0f;

  float BoardWidthInches() const { return WidthInches / static_cast<float>(BoardCount); }
  // u of a board's middle (board 1 at the right edge).
  float BoardU(float board) const { return 1.0f - (board - 0.5f) / static_cast<float>(BoardCount); }
  float FeetToV(float feet) const { return feet / LengthFeet; }
};

// One band of an oil pattern: the oil across the lane, left edge to right edge in equal steps,
// in percent (0 dry, 100 full), for distances up to UntilFeet from the foul line.
struct OilPatternLayer {
  float UntilFeet = 0;
  std::vector<float> AmountPercent;
};

// How much oil lies at a spot of the lane, in percent: the first layer whose UntilFeet lies past
// the distance, the step across under u (0 left .. 1 right); 0 past the last layer.
float OilAmountAt(const std::vector<OilPatternLayer>& layers, float feet, float u);

engine::Image MakeLaneWoodImage(const LaneLayout& layout, int width = 512, int height = 4096);
// The lane wood with the pattern's oil drawn over it: a blue sheen as strong as the oil is heavy.
engine::Image MakeOilPatternLaneImage(const LaneLayout& layout, const std::vector<OilPatternLayer>& layers,
                                      int width = 512, int height = 4096);

// The approach behind the foul line: u across widthInches (the lane's boards continue, board 20
// in the middle), v from the foul line (0) back to lengthFeet (1), with the dots at 12 and 15 ft.
engine::Image MakeApproachWoodImage(const LaneLayout& lane, float widthInches = 60.0f, float lengthFeet = 16.0f,
                                    int width = 512, int height = 1024);

}  // namespace looks
