// A game in progress, with no widgets: the session's choices it was started with, its players
// and their scores, each ball's pins scored in turn, the achievements of strikes and spares, the
// end of the game with the records it writes and the games service it reports to, and, online,
// the remote opponent. The bowling scene is a view of one: it rolls the ball and reads the pins,
// tells the match, and shows what the match's events say; the headless runner drives the same
// match through the same buttons.
#pragma once
#include <functional>
#include <vector>

#include "engine/clock.h"
#include "match/game_end_records.h"
#include "rules/game_types.h"

class PlayersManager;
namespace services {
class IGamesService;
}

namespace match {

class RemoteOpponent;

// What the session had chosen when the game began.
struct MatchChoices {
  GameType Type = GameType::TenPin;
  GameMode Mode = GameMode::SinglePlayer;
};

// How the game ends, as the session stands at its end.
struct MatchEnd {
  // The computer's strength now (the tournament's round, or the computer that took over an
  // online opponent's frames).
  AIDifficulty Difficulty = AIDifficulty::WorldClass;
  engine::Date Today;
  bool IsOnlineVersusGameResultCounts = true;
  bool IsOnlineVersusMatchPublic = false;
};

class Match {
public:
  // The records and the games service are the caller's and outlive the match; opponent is null
  // for a game that is not online.
  Match(MatchChoices choices, PlayersManager& players, GameEndRecords records, services::IGamesService& gamesService,
        RemoteOpponent* opponent);
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  const MatchChoices& Choices() const { return choices; }
  ::PlayersManager& Players() { return *players; }
  const ::PlayersManager& Players() const { return *players; }
  RemoteOpponent* Opponent() { return opponent; }
  services::IGamesService& GamesService() { return *gamesService; }

  // ---- the flow ----
  // A game starts (the first, a restart or a play-again): nothing is bowled yet.
  void StartGame();
  // The game-end screen's play-again: the same players again, and with two of them the other
  // one bowls first.
  void PlayAgain();
  // A ball's pins are read: they go to the current player's score.
  void ScoreBall(const std::vector<int>& fallenPinIndices);
  // Every pin went down in the settle window: a human's strike or spare earns its achievements.
  // isSplit: the frame's first ball left a split.
  void ReportStrikeOrSpare(bool isSplit);
  // The last ball is scored: the records are brought up to date in memory and reported.
  GameEndOutcome EndGame(const MatchEnd& end);
  // The records the game end changed are saved (a failed save is logged by the record).
  void SaveRecords();

  // The pins each ball of this game felled, in the order bowled (what a continued game replays).
  const std::vector<std::vector<int>>& BallsBowled() const { return ballsBowled; }

  // ---- events ----
  std::function<void()> GameStarted;
  std::function<void(const std::vector<int>& fallenPinIndices)> BallScored;
  std::function<void(const GameEndOutcome& outcome)> GameEnded;

private:
  MatchChoices choices;
  ::PlayersManager* players;
  GameEndRecords records;
  services::IGamesService* gamesService;
  RemoteOpponent* opponent;
  std::vector<std::vector<int>> ballsBowled;
  GameEndSession lastEnd;
};

}  // namespace match
