// The records and the games service at the end of a game, case by case, without a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "gameplay/bowling_scene_fixture.h"
#include "match/game_end_records.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "session/gpgs_ids.h"

using namespace match;

namespace {

constexpr engine::Date Today{2026, 12, 23};
constexpr engine::Date Yesterday{2026, 12, 22};

struct Records {
  std::filesystem::path nowhere = std::filesystem::temp_directory_path() / "sixtyfeet_unused";
  GameStatistic Statistic{nowhere, DefaultsOnly{}};
  DailyTournamentStatus Tournament{nowhere, DefaultsOnly{}};
  TenPinGameDailySeriesStatus TenPinSeries{nowhere, DefaultsOnly{}};
  HundredPinGameDailySeriesStatus HundredPinSeries{nowhere, DefaultsOnly{}};
};

struct Case {
  const char* Name;
  GameEndSession Session;
  std::function<void(Records&)> Before;
  std::function<void(const Records&, const GameEndOutcome&)> Check;
};

GameEndSession Game(GameType type, GameMode mode, int score, int opponent = 0) {
  GameEndSession s;
  s.Type = type;
  s.Mode = mode;
  s.Score = score;
  s.OpponentScore = opponent;
  s.Today = Today;
  return s;
}

GameEndOutcome RunCase(const Case& c, Records& r, RecordingGamesService& service) {
  if (c.Before) c.Before(r);
  GameEndRecords records{r.Statistic, r.Tournament,
                         c.Session.Type == GameType::HundredPin ? static_cast<DailySeriesStatus&>(r.HundredPinSeries)
                                                                : static_cast<DailySeriesStatus&>(r.TenPinSeries)};
  return UpdateRecordsForGameEnd(c.Session, records, service);
}

TEST(GameEndRecords, BestScoresPerfectGamesTournamentAndSeries) {
  const Case cases[] = {
      {"first game of a day after an older best", Game(GameType::TenPin, GameMode::SinglePlayer, 90),
       [](Records& r) {
         r.Statistic.TenPinGameAllTimeBestScore = 250;
         r.Statistic.TenPinGameTodaysBestScore = 250;
         r.Statistic.TenPinGameTodaysBestScoreDate = Yesterday;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_TRUE(o.IsNewTodaysBestScore);
         EXPECT_FALSE(o.IsNewAllTimeBestScore);
         EXPECT_EQ(r.Statistic.TenPinGameTodaysBestScore, 90);
         EXPECT_EQ(r.Statistic.TenPinGameTodaysBestScoreDate, Today);
         EXPECT_EQ(r.Statistic.TenPinGameAllTimeBestScore, 250);
       }},
      {"same score as today's best", Game(GameType::TenPin, GameMode::SinglePlayer, 150),
       [](Records& r) {
         r.Statistic.TenPinGameAllTimeBestScore = 200;
         r.Statistic.TenPinGameTodaysBestScore = 150;
         r.Statistic.TenPinGameTodaysBestScoreDate = Today;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_FALSE(o.IsNewTodaysBestScore);
         EXPECT_FALSE(o.IsNewAllTimeBestScore);
         EXPECT_EQ(r.Statistic.TenPinGameTodaysBestScore, 150);
       }},
      {"new all-time best is also today's", Game(GameType::TenPin, GameMode::SinglePlayer, 210),
       [](Records& r) {
         r.Statistic.TenPinGameAllTimeBestScore = 200;
         r.Statistic.TenPinGameTodaysBestScore = 180;
         r.Statistic.TenPinGameTodaysBestScoreDate = Today;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_TRUE(o.IsNewAllTimeBestScore);
         EXPECT_FALSE(o.IsNewTodaysBestScore);
         EXPECT_EQ(r.Statistic.TenPinGameAllTimeBestScore, 210);
         EXPECT_EQ(r.Statistic.TenPinGameTodaysBestScore, 210);
         EXPECT_EQ(r.Statistic.TenPinGamePerfectGameCount, 0);
       }},
      {"ten-pin 300", Game(GameType::TenPin, GameMode::SinglePlayer, 300), nullptr,
       [](const Records& r, const GameEndOutcome&) {
         EXPECT_EQ(r.Statistic.TenPinGamePerfectGameCount, 1);
         EXPECT_EQ(r.Statistic.HundredPinGamePerfectGameCount, 0);
       }},
      {"hundred-pin 3000", Game(GameType::HundredPin, GameMode::SinglePlayer, 3000), nullptr,
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(r.Statistic.HundredPinGamePerfectGameCount, 1);
         EXPECT_EQ(r.Statistic.HundredPinGameAllTimeBestScore, 3000);
         EXPECT_EQ(r.Statistic.TenPinGameAllTimeBestScore, 0);
         EXPECT_TRUE(o.IsNewAllTimeBestScore);
       }},
      {"hundred-pin 300 is no perfect game", Game(GameType::HundredPin, GameMode::SinglePlayer, 300), nullptr,
       [](const Records& r, const GameEndOutcome&) {
         EXPECT_EQ(r.Statistic.HundredPinGamePerfectGameCount, 0);
         EXPECT_EQ(r.Statistic.TenPinGamePerfectGameCount, 0);
       }},
      {"tournament round won", Game(GameType::TenPin, GameMode::DailyTournament, 200, 150),
       [](Records& r) {
         r.Tournament.RoundIndex = 2;
         r.Tournament.IsMatchInProgress = true;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(o.Result, GameResult::Win);
         EXPECT_EQ(r.Tournament.RoundIndex, 3);
         EXPECT_FALSE(r.Tournament.IsMatchInProgress);
         EXPECT_FALSE(r.Tournament.IsFinished);
         EXPECT_EQ(o.IsPlayAgainEnabled, true);
         EXPECT_EQ(r.Statistic.TenPinGameDailyTournamentMatchWinCount, 1);
         EXPECT_TRUE(o.IsWaitAfterResult);
       }},
      {"tournament final won", Game(GameType::TenPin, GameMode::DailyTournament, 200, 150),
       [](Records& r) { r.Tournament.RoundIndex = 4; },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_TRUE(o.IsTitleWon);
         EXPECT_TRUE(r.Tournament.IsFinished);
         EXPECT_TRUE(r.Tournament.IsTitleWon);
         EXPECT_EQ(r.Tournament.RoundIndex, 4);
         EXPECT_EQ(o.IsPlayAgainEnabled, false);
         EXPECT_EQ(r.Statistic.TenPinGameDailyTournamentTitleWinCount, 1);
         EXPECT_EQ(r.Statistic.TenPinGameDailyTournamentMatchWinCount, 1);
       }},
      {"tournament draw replays the round", Game(GameType::TenPin, GameMode::DailyTournament, 180, 180),
       [](Records& r) { r.Tournament.RoundIndex = 1; },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(o.Result, GameResult::Draw);
         EXPECT_EQ(r.Tournament.RoundIndex, 1);
         EXPECT_FALSE(r.Tournament.IsFinished);
         EXPECT_EQ(o.IsPlayAgainEnabled, true);
       }},
      {"tournament lost", Game(GameType::TenPin, GameMode::DailyTournament, 120, 180),
       [](Records& r) { r.Tournament.RoundIndex = 3; },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(o.Result, GameResult::Lose);
         EXPECT_TRUE(o.IsEliminated);
         EXPECT_TRUE(r.Tournament.IsFinished);
         EXPECT_FALSE(r.Tournament.IsTitleWon);
         EXPECT_EQ(o.IsPlayAgainEnabled, false);
         EXPECT_EQ(r.Statistic.TenPinGameDailyTournamentMatchWinCount, 0);
       }},
      {"series game 1", Game(GameType::TenPin, GameMode::DailySeries, 140),
       [](Records& r) { r.TenPinSeries.IsMatchInProgress = true; },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(o.DailySeriesScoreTitleText, "Series Score (after Game 1):");
         EXPECT_EQ(o.DailySeriesScoreValueText, "140");
         EXPECT_EQ(r.TenPinSeries.GameIndex, 1);
         EXPECT_EQ(r.TenPinSeries.GameScores[0], 140);
         EXPECT_FALSE(r.TenPinSeries.IsMatchInProgress);
         EXPECT_EQ(o.IsPlayAgainEnabled, true);
         EXPECT_FALSE(o.IsWaitAfterResult);
       }},
      {"series game 2", Game(GameType::TenPin, GameMode::DailySeries, 160),
       [](Records& r) {
         r.TenPinSeries.GameIndex = 1;
         r.TenPinSeries.GameScores = {140, 0, 0};
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(o.DailySeriesScoreTitleText, "Series Score (after Game 2):");
         EXPECT_EQ(o.DailySeriesScoreValueText, "300");
         EXPECT_EQ(r.TenPinSeries.GameIndex, 2);
       }},
      {"series final game", Game(GameType::TenPin, GameMode::DailySeries, 200),
       [](Records& r) {
         r.TenPinSeries.GameIndex = 2;
         r.TenPinSeries.GameScores = {140, 160, 0};
         r.Statistic.TenPinGameDailySeriesAllTimeBestScore = 450;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_EQ(o.DailySeriesScoreTitleText, "Series Score (Final):");
         EXPECT_EQ(o.DailySeriesScoreValueText, "500");
         EXPECT_TRUE(r.TenPinSeries.IsFinished);
         EXPECT_EQ(r.TenPinSeries.GameIndex, 2);
         EXPECT_EQ(o.IsPlayAgainEnabled, false);
         EXPECT_TRUE(o.IsNewDailySeriesAllTimeBestScore);
         EXPECT_EQ(r.Statistic.TenPinGameDailySeriesTodaysScore, 500);
         EXPECT_EQ(r.Statistic.TenPinGameDailySeriesTodaysScoreDate, Today);
         EXPECT_EQ(r.Statistic.TenPinGameDailySeriesAllTimeBestScore, 500);
         EXPECT_EQ(r.Statistic.HundredPinGameDailySeriesTodaysScore, 0);
       }},
      {"hundred-pin series final below the best", Game(GameType::HundredPin, GameMode::DailySeries, 900),
       [](Records& r) {
         r.HundredPinSeries.GameIndex = 2;
         r.HundredPinSeries.GameScores = {800, 850, 0};
         r.Statistic.HundredPinGameDailySeriesAllTimeBestScore = 3000;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_FALSE(o.IsNewDailySeriesAllTimeBestScore);
         EXPECT_EQ(r.Statistic.HundredPinGameDailySeriesTodaysScore, 2550);
         EXPECT_EQ(r.Statistic.HundredPinGameDailySeriesAllTimeBestScore, 3000);
         EXPECT_EQ(r.Statistic.TenPinGameDailySeriesTodaysScore, 0);
         EXPECT_TRUE(r.HundredPinSeries.IsFinished);
       }},
      {"series record with a damaged game index", Game(GameType::TenPin, GameMode::DailySeries, 200),
       [](Records& r) {
         r.TenPinSeries.GameIndex = 7;
         r.TenPinSeries.IsMatchInProgress = true;
       },
       [](const Records& r, const GameEndOutcome& o) {
         EXPECT_TRUE(o.IsDailySeriesSkipped);
         EXPECT_EQ(r.TenPinSeries.GameScores, (std::array<int, 3>{0, 0, 0}));
         EXPECT_FALSE(r.TenPinSeries.IsMatchInProgress);
         EXPECT_EQ(r.Statistic.TenPinGameAllTimeBestScore, 200);  // the game itself still counts
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Records records;
    RecordingGamesService service;
    GameEndOutcome outcome = RunCase(c, records, service);
    c.Check(records, outcome);
    EXPECT_TRUE(service.Calls.empty());  // nobody signed in
  }
}

TEST(GameEndRecords, WinsCountByOpponentAndOnlyPublicCountedOnlineWins) {
  struct WinCase {
    const char* Name;
    GameEndSession Session;
    std::function<int(const GameStatistic&)> Count;
    int Expected;
  };
  auto online = [](bool counts, bool isPublic) {
    GameEndSession s = Game(GameType::TenPin, GameMode::OnlineVersus, 200, 100);
    s.IsOnlineVersusGameResultCounts = counts;
    s.IsOnlineVersusMatchPublic = isPublic;
    return s;
  };
  auto versus = [](AIDifficulty d, int score, int opponent) {
    GameEndSession s = Game(GameType::TenPin, GameMode::VersusAI, score, opponent);
    s.Difficulty = d;
    return s;
  };
  const WinCase cases[] = {
      {"public win", online(true, true), [](const GameStatistic& s) { return s.TenPinGameOnlineVersusWinCount; }, 1},
      {"private win", online(true, false), [](const GameStatistic& s) { return s.TenPinGameOnlineVersusWinCount; }, 0},
      {"own shot clock expired", online(false, true),
       [](const GameStatistic& s) { return s.TenPinGameOnlineVersusWinCount; }, 0},
      {"amateur beaten", versus(AIDifficulty::Amateur, 150, 140),
       [](const GameStatistic& s) { return s.TenPinGameVersusAIAmateurWinCount; }, 1},
      {"professional beaten", versus(AIDifficulty::Professional, 150, 140),
       [](const GameStatistic& s) { return s.TenPinGameVersusAIProfessionalWinCount; }, 1},
      {"world class beaten", versus(AIDifficulty::WorldClass, 150, 140),
       [](const GameStatistic& s) { return s.TenPinGameVersusAIWorldClassWinCount; }, 1},
      {"world class draw", versus(AIDifficulty::WorldClass, 150, 150),
       [](const GameStatistic& s) { return s.TenPinGameVersusAIWorldClassWinCount; }, 0},
  };
  for (const WinCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Records records;
    RecordingGamesService service;
    GameEndRecords r{records.Statistic, records.Tournament, records.TenPinSeries};
    GameEndOutcome outcome = UpdateRecordsForGameEnd(c.Session, r, service);
    EXPECT_EQ(c.Count(records.Statistic), c.Expected);
    EXPECT_TRUE(outcome.IsWaitAfterResult);
  }
  // The online win's text counts the wins, with "s" unless there is one.
  EXPECT_EQ(WinCountText(1), "1 Win");
  EXPECT_EQ(WinCountText(2), "2 Wins");
  EXPECT_EQ(WinCountText(0), "0 Wins");
}

TEST(GameEndRecords, SignedInServiceHearsEachEventWithTheNewValues) {
  Records records;
  records.Statistic.TenPinGameVersusAIProfessionalWinCount = 4;
  RecordingGamesService service;
  service.SignedIn = true;
  GameEndSession s = Game(GameType::TenPin, GameMode::VersusAI, 190, 170);
  s.Difficulty = AIDifficulty::Professional;
  GameEndRecords r{records.Statistic, records.Tournament, records.TenPinSeries};
  UpdateRecordsForGameEnd(s, r, service);

  using Call = RecordingGamesService::Call;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"increment", GPGSIds::achievement_bowling_for_fun.Id()},
      {"increment", GPGSIds::achievement_real_bowling_enthusiast.Id()},
      {"increment", GPGSIds::achievement_rollvane.Id()},
      {"report", GPGSIds::leaderboard_best_score.Id()},
      {"unlock", GPGSIds::achievement_professional_bowler.Id()},
      {"increment", GPGSIds::achievement_pro_bowling_super_star.Id()},
      {"increment", GPGSIds::achievement_pro_bowling_champion.Id()},
      {"report", GPGSIds::leaderboard_versus_ai_wins_professional.Id()},
  };
  ASSERT_EQ(service.Calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(service.Calls[i].Operation, expected[i].first) << i;
    EXPECT_EQ(service.Calls[i].Id, expected[i].second) << i;
  }
  EXPECT_EQ(service.Calls[3].Value, 190);  // the game's score
  EXPECT_EQ(service.Calls[7].Value, 5);    // the new win count
  for (const Call& call : service.Calls) {
    if (call.Operation == "increment") {
      EXPECT_EQ(call.Value, 1);
    }
  }

  // A hundred-pin game reports to its own board; the third series game to the series board.
  RecordingGamesService hundred;
  hundred.SignedIn = true;
  Records more;
  more.HundredPinSeries.GameIndex = 2;
  more.HundredPinSeries.GameScores = {900, 950, 0};
  GameEndRecords m{more.Statistic, more.Tournament, more.HundredPinSeries};
  UpdateRecordsForGameEnd(Game(GameType::HundredPin, GameMode::DailySeries, 1000), m, hundred);
  EXPECT_EQ(hundred.CountOf("report", GPGSIds::leaderboard_best_score_100pin_game.Id()), 1);
  EXPECT_EQ(hundred.CountOf("report", GPGSIds::leaderboard_best_score.Id()), 0);
  ASSERT_EQ(hundred.CountOf("report", GPGSIds::leaderboard_daily_series_best_score_100pin_game.Id()), 1);
  EXPECT_EQ(hundred.Calls.back().Value, 2850);
}

// Every counter and sum at the largest value the file holds: one more win, perfect game or
// series stays there, and no leaderboard hears a wrapped or negative value.
TEST(GameEndRecords, CountersAndSumsStopAtTheFormatsLimit) {
  constexpr int Max = std::numeric_limits<std::int32_t>::max();
  struct LimitCase {
    const char* Name;
    GameEndSession Session;
    std::function<int&(Records&)> Counter;
  };
  auto versus = [](AIDifficulty d) {
    GameEndSession s = Game(GameType::TenPin, GameMode::VersusAI, 150, 140);
    s.Difficulty = d;
    return s;
  };
  GameEndSession online = Game(GameType::TenPin, GameMode::OnlineVersus, 200, 100);
  online.IsOnlineVersusMatchPublic = true;
  const LimitCase cases[] = {
      {"ten-pin perfect games", Game(GameType::TenPin, GameMode::SinglePlayer, 300),
       [](Records& r) -> int& { return r.Statistic.TenPinGamePerfectGameCount; }},
      {"hundred-pin perfect games", Game(GameType::HundredPin, GameMode::SinglePlayer, 3000),
       [](Records& r) -> int& { return r.Statistic.HundredPinGamePerfectGameCount; }},
      {"amateur wins", versus(AIDifficulty::Amateur),
       [](Records& r) -> int& { return r.Statistic.TenPinGameVersusAIAmateurWinCount; }},
      {"professional wins", versus(AIDifficulty::Professional),
       [](Records& r) -> int& { return r.Statistic.TenPinGameVersusAIProfessionalWinCount; }},
      {"world-class wins", versus(AIDifficulty::WorldClass),
       [](Records& r) -> int& { return r.Statistic.TenPinGameVersusAIWorldClassWinCount; }},
      {"online wins", online, [](Records& r) -> int& { return r.Statistic.TenPinGameOnlineVersusWinCount; }},
      {"tournament match wins", Game(GameType::TenPin, GameMode::DailyTournament, 200, 100),
       [](Records& r) -> int& { return r.Statistic.TenPinGameDailyTournamentMatchWinCount; }},
      {"tournament titles", Game(GameType::TenPin, GameMode::DailyTournament, 200, 100),
       [](Records& r) -> int& {
         r.Tournament.RoundIndex = 4;
         return r.Statistic.TenPinGameDailyTournamentTitleWinCount;
       }},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Records records;
    c.Counter(records) = Max;
    RecordingGamesService service;
    service.SignedIn = true;
    GameEndRecords r{records.Statistic, records.Tournament,
                     c.Session.Type == GameType::HundredPin ? static_cast<DailySeriesStatus&>(records.HundredPinSeries)
                                                            : static_cast<DailySeriesStatus&>(records.TenPinSeries)};
    UpdateRecordsForGameEnd(c.Session, r, service);
    EXPECT_EQ(c.Counter(records), Max);
    for (const auto& call : service.Calls) {
      EXPECT_GE(call.Value, 0) << call.Id;
    }
  }

  // Series sums: games held in memory near the limit add up to the limit, not past it.
  for (GameType type : {GameType::TenPin, GameType::HundredPin}) {
    SCOPED_TRACE(type == GameType::TenPin ? "ten-pin series" : "hundred-pin series");
    Records records;
    DailySeriesStatus& series = type == GameType::TenPin ? static_cast<DailySeriesStatus&>(records.TenPinSeries)
                                                         : static_cast<DailySeriesStatus&>(records.HundredPinSeries);
    series.GameIndex = 2;
    series.GameScores = {Max, Max - 5, 0};
    RecordingGamesService service;
    service.SignedIn = true;
    GameEndRecords r{records.Statistic, records.Tournament, series};
    const GameEndOutcome outcome = UpdateRecordsForGameEnd(Game(type, GameMode::DailySeries, 250), r, service);
    const int& todays = type == GameType::TenPin ? records.Statistic.TenPinGameDailySeriesTodaysScore
                                                 : records.Statistic.HundredPinGameDailySeriesTodaysScore;
    const int& best = type == GameType::TenPin ? records.Statistic.TenPinGameDailySeriesAllTimeBestScore
                                               : records.Statistic.HundredPinGameDailySeriesAllTimeBestScore;
    EXPECT_EQ(todays, Max);
    EXPECT_EQ(best, Max);
    EXPECT_EQ(outcome.DailySeriesScoreValueText, std::to_string(Max));
    ASSERT_FALSE(service.Calls.empty());
    EXPECT_EQ(service.Calls.back().Value, Max);
  }
}

}  // namespace
