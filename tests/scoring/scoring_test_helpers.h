// Small helpers shared by the scoring tests: a rack with a chosen split rule and balls given as
// pin counts.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "scoring/pin_count_bowling.h"
#include "scoring/pin_rack.h"
#include "scoring/players_manager.h"

class TestRack : public PinRack {
public:
  explicit TestRack(int pinCount = 10,
                    std::function<bool(const std::vector<int>&)> split = [](const std::vector<int>&) { return false; })
      : pinCount(pinCount), split(std::move(split)) {}
  int PinCount() const override { return pinCount; }
  bool IsSplit(const std::vector<int>& fallen) const override { return split(fallen); }

private:
  int pinCount;
  std::function<bool(const std::vector<int>&)> split;
};

// Bowls each count as the current player's next ball; fails the test if one cannot be bowled.
inline void Bowl(PlayersManager& manager, std::initializer_list<int> counts) {
  for (int count : counts) {
    std::string error = BowlPinCount(manager, count);
    ASSERT_EQ(error, "") << "ball of " << count;
  }
}

inline std::vector<int> PinRange(int first, int count) {
  std::vector<int> pins;
  for (int i = 0; i < count; ++i) pins.push_back(first + i);
  return pins;
}

inline std::optional<int> FrameScore(const PlayersManager& manager, int frame, int seat = 0) {
  return manager.Players()[seat].Frames()[frame].Score;
}
