// A small picture of the ten-pin deck as the bowler sees it from the approach: the 7 to 10 row
// at the top, the head pin at the bottom. The pins of the leave that still stand are drawn full,
// every other spot faintly, so the player sees at a glance which pins are left to convert.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {
class ImageWidget;
}

class PinDiagram : public engine::Widget {
public:
  static constexpr float Spacing = 46;  // reference units between neighbouring spots
  static constexpr float DotSize = 34;

  explicit PinDiagram(std::string name = "PinDiagram");

  // Pins by number, 1 to 10; numbers outside are ignored.
  void ShowStanding(const std::vector<int>& standingPinNumbers);
  bool IsDrawnStanding(int pinNumber) const;

private:
  std::array<engine::ImageWidget*, 10> dots{};
};
