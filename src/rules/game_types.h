// The kinds of game, their modes and the computer opponent's strengths.
#pragma once

enum class GameType { TenPin, HundredPin, AngryBowl, SplitsChallenge };
enum class GameMode { SinglePlayer, VersusAI, AIVersusAI, OnlineVersus, DailyTournament, DailySeries };
enum class AIDifficulty { Amateur, Professional, WorldClass };
