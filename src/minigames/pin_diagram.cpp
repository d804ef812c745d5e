#include "minigames/pin_diagram.h"

#include <algorithm>

#include "looks/hud_widgets.h"

namespace {

constexpr const char* PinDotPicture = "PinDiagramDot";
constexpr engine::Color StandingColor{1.0f, 0.97f, 0.9f, 1.0f};
constexpr engine::Color EmptySpotColor{1.0f, 1.0f, 1.0f, 0.22f};

void RegisterPinDotPicture() {
  hud::RegisterRoundPicture(PinDotPicture, [](float fromCentre) { return std::clamp(30.0f - fromCentre, 0.0f, 1.0f); });
}

// Where pin n stands in the picture: rows of 1, 2, 3 and 4 pins, the back row at the top.
engine::Vec2 SpotOf(int pinNumber) {
  const int row = pinNumber <= 1 ? 0 : pinNumber <= 3 ? 1 : pinNumber <= 6 ? 2 : 3;
  const int first = row == 0 ? 1 : row == 1 ? 2 : row == 2 ? 4 : 7;
  const float across = static_cast<float>(pinNumber - first) - static_cast<float>(row) / 2.0f;
  return {across * PinDiagram::Spacing, (3 - static_cast<float>(row)) * PinDiagram::Spacing * 0.87f};
}

}  // namespace

PinDiagram::PinDiagram(std::string name) : engine::Widget(std::move(name)) {
  RegisterPinDotPicture();
  SizeDelta = {4 * Spacing, 3 * Spacing * 0.87f + DotSize};
  for (int n = 1; n <= 10; ++n) {
    auto& dot = AddChild<engine::ImageWidget>("PinDiagramPin" + std::to_string(n));
    const engine::Vec2 spot = SpotOf(n);
    dot.Place({0.5f, 0}, {spot.x, spot.y}, {DotSize, DotSize});
    dot.Pivot = {0.5f, 0};
    dot.TextureName = PinDotPicture;
    dot.Color = EmptySpotColor;
    dot.RaycastTarget = false;
    dots[static_cast<std::size_t>(n - 1)] = &dot;
  }
}

void PinDiagram::ShowStanding(const std::vector<int>& standingPinNumbers) {
  for (int n = 1; n <= 10; ++n) {
    const bool standing = std::find(standingPinNumbers.begin(), standingPinNumbers.end(), n) != standingPinNumbers.end();
    dots[static_cast<std::size_t>(n - 1)]->Color = standing ? StandingColor : EmptySpotColor;
  }
}

bool PinDiagram::IsDrawnStanding(int pinNumber) const {
  if (pinNumber < 1 || pinNumber > 10) return false;
  return dots[static_cast<std::size_t>(pinNumber - 1)]->Color.a >= 1.0f;
}
