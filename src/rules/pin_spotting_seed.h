// One pinsetter seed made from two numbers (a base seed and a count, or two tokens), well mixed so
// neighbouring inputs spot unlike racks.
#pragma once
#include <cstdint>

inline std::uint32_t MixPinSpottingSeed(std::uint32_t a, std::uint32_t b) {
  // splitmix64's finaliser over the two halves.
  std::uint64_t z = (static_cast<std::uint64_t>(a) << 32 | b) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z ^ (z >> 32));
}
