// The summary of a finished bowling game that the headless runner prints:
//   {"mode": "SinglePlayer", "oil_pattern": "House",
//    "players": [{"type": "Human", "total": 187, "frames": ["X", "7 /", …, "X 8 1"]}]}
// with the frame marks exactly as the scoreboard shows them.
#pragma once
#include <string>

#include <vector>

#include "gameplay/tracked_shot.h"
#include "scoring/players_manager.h"
#include "session/game_types.h"

const char* GameModeName(GameMode mode);
const char* PlayerTypeName(PlayerType type);

// oilPatternName is the name the player sees; empty for a game without one shown (hundred-pin).
// With shots, a "shots" list follows: every ball's tracked record.
std::string GameSummaryJson(GameMode mode, const std::string& oilPatternName, const PlayersManager& players,
                            const std::vector<TrackedShot>* shots = nullptr);
