// The split test for the first ball of a ten-pin frame.
#pragma once
#include <vector>

// True when, in a rack of exactly ten pins, the head pin fell and the pins left standing form a
// split leave (7–10, 4–6, 2–7, …). Any other rack size never shows a split. Indices outside the
// rack are ignored.
bool IsSplitLeave(int pinCount, const std::vector<int>& fallenPinIndices);
