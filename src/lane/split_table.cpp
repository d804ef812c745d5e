#include "lane/split_table.h"

#include <array>

namespace {

// One leave: both pins of Standing still up, every pin of Down felled; other pins may be
// either. Pin numbers 1 to 10; 0 ends a shorter Down list.
struct SplitLeave {
  std::array<int, 2> Standing;
  std::array<int, 4> Down;
};

// The head pin is down in every row (tested before the table).
const SplitLeave SplitLeaves[] = {
    {{7, 10}, {8, 9}},
    {{7, 9}, {8}},
    {{8, 10}, {9}},
    {{4, 6}, {5}},
    {{2, 7}, {4}},
    {{2, 9}, {5}},
    {{3, 8}, {5}},
    {{3, 10}, {6}},
    {{2, 6}, {3, 5}},
    {{3, 4}, {2, 5}},
    {{2, 10}, {3, 5, 6}},
    {{3, 7}, {2, 4, 5}},
    {{7, 8}, {4}},
    {{8, 9}, {5}},
    {{9, 10}, {6}},
    {{4, 5}, {2}},
    {{5, 6}, {3}},
    {{2, 3}, {1}},
    {{5, 7}, {4, 8}},
    {{6, 8}, {5, 9}},
    {{4, 9}, {5, 8}},
    {{5, 10}, {6, 9}},
    {{6, 7}, {4, 5, 8, 9}},
    {{4, 10}, {5, 6, 8, 9}},
};

}  // namespace

bool IsSplitLeave(int pinCount, const std::vector<int>& fallenPinIndices) {
  if (pinCount != 10) return false;
  std::array<bool, 11> down{};  // by pin number
  for (int index : fallenPinIndices) {
    if (index >= 0 && index < 10) down[static_cast<std::size_t>(index + 1)] = true;
  }
  if (!down[1]) return false;
  for (const SplitLeave& leave : SplitLeaves) {
    bool matches = true;
    for (int pin : leave.Standing) matches = matches && !down[static_cast<std::size_t>(pin)];
    for (int pin : leave.Down) matches = matches && (pin == 0 || down[static_cast<std::size_t>(pin)]);
    if (matches) return true;
  }
  return false;
}
