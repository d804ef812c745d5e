// One ball of a game as the lane tracked it: who bowled it and when, the tracked figures and
// the pins that fell (as scored: the remote player's own reading in online play).
#pragma once
#include <vector>

#include <nlohmann/json.hpp>

#include "lane/shot_tracker.h"

struct TrackedShot {
  int PlayerIndex = 0;  // into the game's players
  int Frame = 1;        // 1 to 10 (the tenth frame's extra balls are balls 2 and 3 of it)
  int BallInFrame = 1;
  bool FullRack = true;  // bowled at a full rack (a first ball, or a fresh rack in the tenth)
  int PinsStanding = 0;  // on the lane before this ball; 0 when not known (then the whole rack)
  ShotFigures Figures;
  std::vector<int> Fallen;
  bool Strike = false;   // every pin of a full rack down with this ball
};

// {"player","frame","ball","hand","speed_release",…,"hook_boards","fallen","strike"}
nlohmann::ordered_json TrackedShotJson(const TrackedShot& shot);
