#include "match/game_end_records.h"

#include <algorithm>

#include "engine/log.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/record_fields.h"
#include "services/games_service.h"
#include "session/gpgs_ids.h"

namespace match {

namespace {

constexpr int TenPinPerfectScore = 300;
constexpr int HundredPinPerfectScore = 3000;
constexpr int FinalRoundIndex = DailyTournamentStatus::RoundCount - 1;
constexpr int LastSeriesGameIndex = DailySeriesStatus::GameCount - 1;

void Unlock(services::IGamesService& service, const GPGSId& id) {
  if (service.IsSignedIn()) service.UnlockAchievement(id);
}
void Increment(services::IGamesService& service, const GPGSId& id) {
  if (service.IsSignedIn()) service.IncrementAchievement(id, 1, [](bool) {});
}
// Records never hold a negative score or count; a leaderboard never hears one either.
void Report(services::IGamesService& service, int score, const GPGSId& id) {
  if (service.IsSignedIn()) service.ReportScore(std::max(score, 0), id, [](bool) {});
}

// The best-score fields of one game type.
struct BestScoreFields {
  int& TodaysBest;
  engine::Date& TodaysBestDate;
  int& AllTimeBest;
  int& PerfectGameCount;
  int PerfectScore;
  const GPGSId& Leaderboard;
};

BestScoreFields BestScoresOf(GameStatistic& s, GameType type) {
  if (type == GameType::HundredPin) {
    return {s.HundredPinGameTodaysBestScore, s.HundredPinGameTodaysBestScoreDate, s.HundredPinGameAllTimeBestScore,
            s.HundredPinGamePerfectGameCount, HundredPinPerfectScore, GPGSIds::leaderboard_best_score_100pin_game};
  }
  return {s.TenPinGameTodaysBestScore, s.TenPinGameTodaysBestScoreDate, s.TenPinGameAllTimeBestScore,
          s.TenPinGamePerfectGameCount, TenPinPerfectScore, GPGSIds::leaderboard_best_score};
}

void UpdateBestScores(const GameEndSession& session, GameStatistic& statistic, services::IGamesService& service,
                      GameEndOutcome& outcome) {
  BestScoreFields best = BestScoresOf(statistic, session.Type);
  if (best.AllTimeBest < session.Score) {
    outcome.IsNewAllTimeBestScore = true;
    best.AllTimeBest = session.Score;
    best.TodaysBest = session.Score;
    best.TodaysBestDate = session.Today;
  } else if (session.Today != best.TodaysBestDate || best.TodaysBest < session.Score) {
    // The first game of a new day always sets the day's best.
    outcome.IsNewTodaysBestScore = true;
    best.TodaysBest = session.Score;
    best.TodaysBestDate = session.Today;
  }
  if (session.Score == best.PerfectScore) CountUp(best.PerfectGameCount);
  Report(service, session.Score, best.Leaderboard);
}

void CountVersusAIWin(AIDifficulty difficulty, GameStatistic& statistic, services::IGamesService& service) {
  struct Row {
    int& WinCount;
    const GPGSId& Unlock;
    const GPGSId& SuperStar;
    const GPGSId& Champion;
    const GPGSId& Leaderboard;
  };
  auto row = [&]() -> Row {
    switch (difficulty) {
      case AIDifficulty::Amateur:
        return {statistic.TenPinGameVersusAIAmateurWinCount, GPGSIds::achievement_amateur_bowler,
                GPGSIds::achievement_amateur_bowling_super_star, GPGSIds::achievement_amateur_bowling_champion,
                GPGSIds::leaderboard_versus_ai_wins_amateur};
      case AIDifficulty::Professional:
        return {statistic.TenPinGameVersusAIProfessionalWinCount, GPGSIds::achievement_professional_bowler,
                GPGSIds::achievement_pro_bowling_super_star, GPGSIds::achievement_pro_bowling_champion,
                GPGSIds::leaderboard_versus_ai_wins_professional};
      case AIDifficulty::WorldClass:
        break;
    }
    return {statistic.TenPinGameVersusAIWorldClassWinCount, GPGSIds::achievement_world_class_bowler,
            GPGSIds::achievement_world_bowling_super_star, GPGSIds::achievement_world_bowling_champion,
            GPGSIds::leaderboard_versus_ai_wins_world_class};
  }();
  CountUp(row.WinCount);
  Unlock(service, row.Unlock);
  Increment(service, row.SuperStar);
  Increment(service, row.Champion);
  Report(service, row.WinCount, row.Leaderboard);
}

void UpdateVersusResult(const GameEndSession& session, GameEndRecords& records, services::IGamesService& service,
                        GameEndOutcome& outcome) {
  GameStatistic& statistic = records.Statistic;
  DailyTournamentStatus& tournament = records.Tournament;
  const bool isTournament = session.Mode == GameMode::DailyTournament;
  if (isTournament) tournament.IsMatchInProgress = false;
  outcome.IsWaitAfterResult = true;

  if (session.Score > session.OpponentScore) {
    outcome.Result = GameResult::Win;
    if (isTournament) {
      CountUp(statistic.TenPinGameDailyTournamentMatchWinCount);
      Report(service, statistic.TenPinGameDailyTournamentMatchWinCount, GPGSIds::leaderboard_daily_tournament_match_wins);
      if (tournament.RoundIndex < FinalRoundIndex) {
        ++tournament.RoundIndex;
        outcome.IsPlayAgainEnabled = true;
      } else {
        outcome.IsTitleWon = true;
        CountUp(statistic.TenPinGameDailyTournamentTitleWinCount);
        Report(service, statistic.TenPinGameDailyTournamentTitleWinCount, GPGSIds::leaderboard_daily_tournament_title_wins);
        tournament.IsFinished = true;
        tournament.IsTitleWon = true;
        outcome.IsPlayAgainEnabled = false;
      }
    } else if (session.Mode == GameMode::OnlineVersus) {
      if (session.IsOnlineVersusGameResultCounts && session.IsOnlineVersusMatchPublic) {
        CountUp(statistic.TenPinGameOnlineVersusWinCount);
        const int wins = statistic.TenPinGameOnlineVersusWinCount;
        Unlock(service, GPGSIds::achievement_online_bowler);
        Increment(service, GPGSIds::achievement_online_bowling_super_star);
        Increment(service, GPGSIds::achievement_online_bowling_champion);
        Report(service, wins, GPGSIds::leaderboard_online_versus_wins);
        outcome.OnlineVersusPublicMatchWinCountText = WinCountText(wins);
      }
    } else if (session.Mode == GameMode::VersusAI && session.Type == GameType::TenPin) {
      CountVersusAIWin(session.Difficulty, statistic, service);
    }
  } else if (session.Score < session.OpponentScore) {
    outcome.Result = GameResult::Lose;
    if (isTournament) {
      outcome.IsEliminated = true;
      tournament.IsFinished = true;
      outcome.IsPlayAgainEnabled = false;
    }
  } else {
    outcome.Result = GameResult::Draw;
    // A drawn round is played again.
    if (isTournament) outcome.IsPlayAgainEnabled = true;
  }
}

void UpdateDailySeries(const GameEndSession& session, GameEndRecords& records, services::IGamesService& service,
                       GameEndOutcome& outcome) {
  DailySeriesStatus& series = records.Series;
  GameStatistic& statistic = records.Statistic;
  series.IsMatchInProgress = false;
  if (series.GameIndex < 0 || series.GameIndex > LastSeriesGameIndex) {
    // A damaged record; its scores are left alone rather than written past the three games.
    engine::LogError(series.SaveFileName() + " holds game index " + std::to_string(series.GameIndex) +
                     ", which is out of range; this game is not added to the series.");
    outcome.IsDailySeriesSkipped = true;
    return;
  }
  series.GameScores[static_cast<std::size_t>(series.GameIndex)] = session.Score;
  int total = 0;
  for (int i = 0; i <= series.GameIndex; ++i) total = SaturatingAdd(total, series.GameScores[static_cast<std::size_t>(i)]);
  outcome.DailySeriesScoreValueText = std::to_string(total);

  if (series.GameIndex < LastSeriesGameIndex) {
    outcome.DailySeriesScoreTitleText = "Series Score (after Game " + std::to_string(series.GameIndex + 1) + "):";
    ++series.GameIndex;
    outcome.IsPlayAgainEnabled = true;
    return;
  }
  const bool isHundredPin = session.Type == GameType::HundredPin;
  int& todaysScore = isHundredPin ? statistic.HundredPinGameDailySeriesTodaysScore : statistic.TenPinGameDailySeriesTodaysScore;
  engine::Date& todaysDate =
      isHundredPin ? statistic.HundredPinGameDailySeriesTodaysScoreDate : statistic.TenPinGameDailySeriesTodaysScoreDate;
  int& allTimeBest =
      isHundredPin ? statistic.HundredPinGameDailySeriesAllTimeBestScore : statistic.TenPinGameDailySeriesAllTimeBestScore;
  todaysScore = total;
  todaysDate = session.Today;
  if (allTimeBest < total) {
    outcome.IsNewDailySeriesAllTimeBestScore = true;
    allTimeBest = total;
  }
  Report(service, total,
         isHundredPin ? GPGSIds::leaderboard_daily_series_best_score_100pin_game : GPGSIds::leaderboard_daily_series_best_score);
  outcome.DailySeriesScoreTitleText = "Series Score (Final):";
  series.IsFinished = true;
  outcome.IsPlayAgainEnabled = false;
}

}  // namespace

std::string WinCountText(int count) { return std::to_string(count) + " Win" + (count == 1 ? "" : "s"); }

GameEndOutcome UpdateRecordsForGameEnd(const GameEndSession& session, GameEndRecords& records,
                                       services::IGamesService& gamesService) {
  GameEndOutcome outcome;
  // Every finished bowling game, whatever its mode and whoever played it.
  Increment(gamesService, GPGSIds::achievement_bowling_for_fun);
  Increment(gamesService, GPGSIds::achievement_real_bowling_enthusiast);
  Increment(gamesService, GPGSIds::achievement_rollvane);

  UpdateBestScores(session, records.Statistic, gamesService, outcome);

  switch (session.Mode) {
    case GameMode::VersusAI:
    case GameMode::OnlineVersus:
    case GameMode::DailyTournament:
      UpdateVersusResult(session, records, gamesService, outcome);
      break;
    case GameMode::DailySeries:
      UpdateDailySeries(session, records, gamesService, outcome);
      break;
    case GameMode::SinglePlayer:
    case GameMode::AIVersusAI:
      break;
  }
  return outcome;
}

}  // namespace match
