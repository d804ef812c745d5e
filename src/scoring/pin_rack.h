// What scoring needs to know of the rack on the lane: how many pins a full rack holds and
// whether a first ball left a split. The lane's PinsManager implements it; scoring never
// touches physics.
#pragma once
#include <vector>

class PinRack {
public:
  virtual ~PinRack() = default;
  // Pins of a full rack: 10 in ten-pin, 100 in hundred-pin.
  virtual int PinCount() const = 0;
  // True when the pins left standing after a first ball that felled these pins form a split.
  virtual bool IsSplit(const std::vector<int>& fallenPinIndices) const = 0;
};

// A rack known only by its size, for games scripted as pin counts (tools, tests): without pin
// positions no leave can be judged a split.
class PinCountRack final : public PinRack {
public:
  explicit PinCountRack(int pinCount) : pinCount(pinCount) {}
  int PinCount() const override { return pinCount; }
  bool IsSplit(const std::vector<int>& /*fallenPinIndices*/) const override { return false; }

private:
  int pinCount;
};
