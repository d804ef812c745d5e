// The seedable pseudo-random generator. One shared instance serves the whole game so that a
// seed fixes every random choice of a run; the same seed gives the same numbers on every platform.
#pragma once
#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
  explicit Random(std::uint32_t seed = 0) { Seed(seed); }

  void Seed(std::uint32_t seed);
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform value in [0, 1].
  float Value();
  std::uint32_t NextUInt();

  // The generator's whole state, so a saved game can carry on with the same numbers. An
  // all-zero state cannot advance and is refused (false, state unchanged).
  using State = std::array<std::uint32_t, 4>;
  State GetState() const { return {state[0], state[1], state[2], state[3]}; }
  bool SetState(const State& saved);

  static Random& Shared();

private:
  std::uint32_t state[4];
};

}  // namespace engine
