// The key of a table entry: the pins missing from the rack as a bit mask over pin indices.
#pragma once
#include <cstdint>
#include <vector>

class PinsManager;

// 2^(i mod 32) added for every disabled pin index i (wrapping like a 32-bit integer).
std::int32_t RackKeyFromDisabledPins(const std::vector<int>& disabledPinIndices);
// The key of the rack as it stands now.
std::int32_t RackKey(const PinsManager& pins);

// Ten-pin racks: every key but 1023 (no pin left to bowl at) has an entry.
inline constexpr int TenPinKeyCount = 1023;
// The pin indices still standing for a ten-pin key, ascending.
std::vector<int> StandingPinsOfKey(int key, int pinCount = 10);
