#include "ai/ai_rack_key.h"

#include "lane/pins_manager.h"

std::int32_t RackKeyFromDisabledPins(const std::vector<int>& disabledPinIndices) {
  std::uint32_t key = 0;
  for (int index : disabledPinIndices) key += std::uint32_t{1} << (static_cast<unsigned>(index) % 32u);
  return static_cast<std::int32_t>(key);
}

std::int32_t RackKey(const PinsManager& pins) {
  std::vector<int> disabled;
  for (int i = 0; i < pins.PinCount(); ++i) {
    if (!pins.Pins()[static_cast<std::size_t>(i)]->IsEnabled()) disabled.push_back(i);
  }
  return RackKeyFromDisabledPins(disabled);
}

std::vector<int> StandingPinsOfKey(int key, int pinCount) {
  std::vector<int> standing;
  for (int i = 0; i < pinCount && i < 32; ++i) {
    if ((static_cast<unsigned>(key) & (1u << i)) == 0) standing.push_back(i);
  }
  return standing;
}
