// What the end of a bowling game does to the player's records and the games service: best
// scores of the day and of all time, perfect games, wins by opponent, the daily tournament and
// the daily series, the game-count achievements and the leaderboards. Kept apart from the scene
// so every case can be checked without one; the game end sequence shows the outcome and saves.
#pragma once
#include <optional>
#include <string>

#include "engine/clock.h"
#include "rules/game_types.h"

class GameStatistic;
class DailyTournamentStatus;
class DailySeriesStatus;
namespace services {
class IGamesService;
}

namespace match {

struct GameEndSession {
  GameType Type = GameType::TenPin;
  GameMode Mode = GameMode::SinglePlayer;
  AIDifficulty Difficulty = AIDifficulty::WorldClass;
  int Score = 0;          // player 0's total
  int OpponentScore = 0;  // player 1's total (versus modes)
  engine::Date Today;
  bool IsOnlineVersusGameResultCounts = true;
  bool IsOnlineVersusMatchPublic = false;
};

enum class GameResult { None, Win, Lose, Draw };

struct GameEndOutcome {
  bool IsNewAllTimeBestScore = false;
  bool IsNewTodaysBestScore = false;
  GameResult Result = GameResult::None;
  bool IsTitleWon = false;
  bool IsEliminated = false;
  // Set when the mode decides whether play-again continues the event.
  std::optional<bool> IsPlayAgainEnabled;
  // The versus modes pause half a second on the result.
  bool IsWaitAfterResult = false;
  std::optional<std::string> OnlineVersusPublicMatchWinCountText;
  std::optional<std::string> DailySeriesScoreTitleText;
  std::optional<std::string> DailySeriesScoreValueText;
  bool IsNewDailySeriesAllTimeBestScore = false;
  // The series record could not take this game (its game index was out of range).
  bool IsDailySeriesSkipped = false;
};

// The records the game end changes; series is the daily series record of the game's type.
struct GameEndRecords {
  GameStatistic& Statistic;
  DailyTournamentStatus& Tournament;
  DailySeriesStatus& Series;
};

// Updates the records in memory (nothing is saved here) and, when a player is signed in, sends
// the achievements and scores. Each report carries the value just written to the records.
GameEndOutcome UpdateRecordsForGameEnd(const GameEndSession& session, GameEndRecords& records,
                                       services::IGamesService& gamesService);

// "{0} Win{1}": the count and "s" unless it is 1.
std::string WinCountText(int count);

}  // namespace match
