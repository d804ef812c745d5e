// A game in progress without a scene: the players' balls scored in turn, the events its views
// listen to, the game end with the records and the games service it was given, and play-again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "gameplay/bowling_scene_fixture.h"
#include "match/match.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "scoring/pin_rack.h"
#include "scoring/players_manager.h"
#include "session/gpgs_ids.h"

namespace {

const std::vector<int> AllPins{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

class MatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // A match of that mode on a rack of ten pins, with fresh records in the test's folder.
  match::Match& NewMatch(GameMode mode) {
    PlayersSession session;
    session.Mode = mode;
    players = std::make_unique<PlayersManager>(rack, session);
    match = std::make_unique<match::Match>(match::MatchChoices{GameType::TenPin, mode}, *players,
                                           match::GameEndRecords{statistic, tournament, series}, games, nullptr);
    return *match;
  }

  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("sixtyfeet_match_" + std::to_string(::getpid()));
  PinCountRack rack{10};
  GameStatistic statistic{folder};
  DailyTournamentStatus tournament{folder};
  TenPinGameDailySeriesStatus series{folder};
  RecordingGamesService games;
  std::unique_ptr<PlayersManager> players;
  std::unique_ptr<match::Match> match;
};

// A perfect game against a computer that rolls every ball into the gutter: each ball is told to
// the views as it is scored, the end names the win and writes the records, and the service the
// match was given hears of the best score.
TEST_F(MatchTest, PlaysAWholeGameAndEndsItThroughTheRecordsAndServiceItWasGiven) {
  match::Match& m = NewMatch(GameMode::VersusAI);
  games.SignedIn = true;
  int scored = 0;
  bool isEnded = false;
  m.BallScored = [&](const std::vector<int>&) { ++scored; };
  m.GameEnded = [&](const match::GameEndOutcome& outcome) {
    isEnded = true;
    EXPECT_EQ(outcome.Result, match::GameResult::Win);
    EXPECT_TRUE(outcome.IsNewAllTimeBestScore);
  };
  m.StartGame();
  while (!players->IsGameEnded()) {
    const bool isHuman = players->CurrentPlayer()->Type() == PlayerType::Human;
    m.ScoreBall(isHuman ? AllPins : std::vector<int>{});
  }
  EXPECT_EQ(scored, 12 + 20);
  EXPECT_EQ(m.BallsBowled().size(), 32u);
  EXPECT_EQ(players->Players()[0].GetFramesTotalScore(), 300);

  m.EndGame({AIDifficulty::Professional, engine::Date{2030, 1, 2}, true, false});
  EXPECT_TRUE(isEnded);
  EXPECT_EQ(statistic.TenPinGamePerfectGameCount, 1);
  EXPECT_EQ(games.CountOf("report", GPGSIds::leaderboard_best_score.Id()), 1);
  m.SaveRecords();
  EXPECT_EQ(GameStatistic(folder).TenPinGameAllTimeBestScore, 300);

  // Play again: nothing bowled yet, and the computer bowls first.
  m.PlayAgain();
  m.StartGame();
  EXPECT_TRUE(m.BallsBowled().empty());
  EXPECT_EQ(players->CurrentPlayer()->Type(), PlayerType::AI);
}

// Who bowls first after each play-again: the seats take turns in a game of two; one bowler
// keeps the seat.
TEST_F(MatchTest, PlayAgainLetsTheOtherOfTwoBowlFirst) {
  struct Case {
    GameMode Mode;
    std::vector<int> FirstSeats;  // games 1, 2, 3
  };
  for (const Case& c : {Case{GameMode::SinglePlayer, {0, 0, 0}}, Case{GameMode::VersusAI, {0, 1, 0}},
                        Case{GameMode::AIVersusAI, {0, 1, 0}}}) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    match::Match& m = NewMatch(c.Mode);
    for (std::size_t game = 0; game < c.FirstSeats.size(); ++game) {
      if (game > 0) m.PlayAgain();
      EXPECT_EQ(players->CurrentPlayerIndex(), c.FirstSeats[game]) << "game " << game + 1;
    }
  }
}

// Strikes and spares earn achievements only for the human, and only signed in; a converted
// split earns its own.
TEST_F(MatchTest, StrikesAndSparesEarnTheHumansAchievements) {
  match::Match& m = NewMatch(GameMode::VersusAI);
  m.StartGame();
  m.ReportStrikeOrSpare(false);  // not signed in: nothing
  EXPECT_TRUE(games.Calls.empty());
  games.SignedIn = true;
  m.ReportStrikeOrSpare(false);  // the first strike of a streak
  EXPECT_EQ(games.Unlocked(), std::vector<std::string>{GPGSIds::tenPinGameConsecutiveStrikeAchievementIds[0].Id()});
  m.ScoreBall({0, 1, 2});  // the human leaves seven standing and spares them (the pins down after each ball)
  m.ScoreBall(AllPins);
  games.Calls.clear();
  m.ReportStrikeOrSpare(false);  // the computer's ball
  EXPECT_TRUE(games.Calls.empty());
  while (players->CurrentPlayer()->Type() != PlayerType::Human) m.ScoreBall({});
  m.ScoreBall({0, 1});  // the human again; the spare ball converts a split
  m.ReportStrikeOrSpare(true);
  EXPECT_EQ(games.CountOf("unlock", GPGSIds::achievement_split_converter.Id()), 1);
  EXPECT_EQ(games.CountOf("increment", GPGSIds::achievement_split_conversion_expert.Id()), 1);
}

}  // namespace
