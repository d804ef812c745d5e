// Scores a game from its frame marks alone ("X", "7 /", "- 8", "X 8 1"), by the rules of the
// sport, independently of the game's own scoring: the whole-game tests compare the two.
#pragma once
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The total the marks imply for a rack of pinCount pins, or nothing when a mark is malformed.
inline std::optional<int> TotalFromMarks(const std::vector<std::string>& frames, int pinCount) {
  if (frames.size() != 10) return std::nullopt;
  std::vector<std::vector<int>> rolls(10);
  for (std::size_t f = 0; f < 10; ++f) {
    std::istringstream in(frames[f]);
    std::string mark;
    int standing = pinCount;  // pins up before this ball
    while (in >> mark) {
      int felled = 0;
      if (mark == "X") {
        if (standing != pinCount) return std::nullopt;
        felled = pinCount;
      } else if (mark == "/") {
        if (standing == pinCount) return std::nullopt;
        felled = standing;
      } else if (mark == "-") {
        felled = 0;
      } else {
        for (char ch : mark) {
          if (ch < '0' || ch > '9') return std::nullopt;
        }
        felled = std::stoi(mark);
        if (felled <= 0 || felled >= standing) return std::nullopt;  // a full count is an X or a /
      }
      rolls[f].push_back(felled);
      standing -= felled;
      if (standing == 0) standing = pinCount;  // the final frame racks again
    }
  }
  std::vector<int> all;
  for (const auto& frame : rolls) all.insert(all.end(), frame.begin(), frame.end());
  int total = 0;
  std::size_t at = 0;
  for (std::size_t f = 0; f < 10; ++f) {
    const auto& r = rolls[f];
    if (r.empty()) return std::nullopt;
    if (f == 9) {
      for (int v : r) total += v;
      break;
    }
    if (r[0] == pinCount) {
      if (r.size() != 1 || at + 2 >= all.size()) return std::nullopt;
      total += pinCount + all[at + 1] + all[at + 2];
    } else {
      if (r.size() != 2) return std::nullopt;
      total += r[0] + r[1];
      if (r[0] + r[1] == pinCount) {
        if (at + 2 >= all.size()) return std::nullopt;
        total += all[at + 2];
      }
    }
    at += r.size();
  }
  return total;
}
