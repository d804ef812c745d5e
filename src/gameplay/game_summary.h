// The summary of a finished bowling game that the headless runner prints:
//   {"mode": "SinglePlayer", "oil_pattern": "House",
//    "players": [{"type": "Human", "total": 187, "frames": ["X", "7 /", …, "X 8 1"]}]}
// with the frame marks exactly as the scoreboard shows them.
#pragma once
#include <string>
#include <vector>

#include "gameplay/tracked_shot.h"
#include "rules/game_types.h"
#include "scoring/players_manager.h"

const char* GameModeName(GameMode mode);
const char* PlayerTypeName(PlayerType type);

// oilPatternName is the name the player sees; empty for a game without one shown (hundred-pin).
// onlineJson, when not empty, is an online game's own object, added as "online"; with shots, a
// "shots" list follows: every ball's tracked record.
std::string GameSummaryJson(GameMode mode, const std::string& oilPatternName, const PlayersManager& players,
                            const std::string& onlineJson = {}, const std::vector<TrackedShot>* shots = nullptr);

// What the game-end screen sums up for one player.
struct GameStats {
  int Strikes = 0;
  int Spares = 0;
  int Splits = 0;
  int SplitsConverted = 0;  // splits whose next ball took the rest: a spare
};
// Over the shots in the order they were thrown.
GameStats CountGameStats(const std::vector<PlayersManager::Shot>& shots);
GameStats CountGameStats(const PlayersManager::Player& player);
// "5 strikes · 3 spares · 1 of 2 splits converted".
std::string GameStatsText(const GameStats& stats);
