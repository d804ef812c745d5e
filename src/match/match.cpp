#include "match/match.h"

#include "engine/storage.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/score_history.h"
#include "scoring/players_manager.h"
#include "services/games_service.h"
#include "session/gpgs_ids.h"

namespace match {

namespace {

// The statistics page draws the player's latest ten-pin totals from this file.
void AddToScoreHistory(int total) {
  ScoreHistory history(engine::Storage::DataFolder());
  (void)history.Load();
  history.Add(total);
  (void)history.Save();
}

}  // namespace

Match::Match(MatchChoices choices_, ::PlayersManager& players_, GameEndRecords records_,
             services::IGamesService& gamesService_, RemoteOpponent* opponent_)
    : choices(choices_), players(&players_), records(records_), gamesService(&gamesService_), opponent(opponent_) {}

void Match::StartGame() {
  ballsBowled.clear();
  if (GameStarted) GameStarted();
}

void Match::PlayAgain() { players->ResetGame(true); }

void Match::ScoreBall(const std::vector<int>& fallenPinIndices) {
  ballsBowled.push_back(fallenPinIndices);
  players->InsertScore(fallenPinIndices);
  if (BallScored) BallScored(fallenPinIndices);
}

void Match::ReportStrikeOrSpare(bool isSplit) {
  const PlayersManager::Player* player = players->CurrentPlayer();
  if (player == nullptr || player->Type() != PlayerType::Human || !gamesService->IsSignedIn()) return;
  const bool isHundredPin = choices.Type == GameType::HundredPin;
  if (player->CurrentShotType() == ShotType::SpareShot) {
    if (isSplit && !isHundredPin) {
      gamesService->UnlockAchievement(GPGSIds::achievement_split_converter);
      gamesService->IncrementAchievement(GPGSIds::achievement_split_conversion_expert, 1, [](bool) {});
    }
    return;
  }
  if (isHundredPin) {
    gamesService->UnlockAchievement(GPGSIds::achievement_mega_strike);
    return;
  }
  const auto& streaks = GPGSIds::tenPinGameConsecutiveStrikeAchievementIds;
  const int inRow = player->ConsecutiveStrikeCount();
  if (inRow >= 0 && inRow < static_cast<int>(streaks.size())) {
    gamesService->UnlockAchievement(streaks[static_cast<std::size_t>(inRow)]);
  }
}

GameEndOutcome Match::EndGame(const MatchEnd& end) {
  const auto& all = players->Players();
  GameEndSession session;
  session.Type = choices.Type;
  session.Mode = choices.Mode;
  session.Difficulty = end.Difficulty;
  session.Score = all.empty() ? 0 : all[0].GetFramesTotalScore();
  session.OpponentScore = all.size() > 1 ? all[1].GetFramesTotalScore() : 0;
  session.Today = end.Today;
  session.IsOnlineVersusGameResultCounts = end.IsOnlineVersusGameResultCounts;
  session.IsOnlineVersusMatchPublic = end.IsOnlineVersusMatchPublic;
  lastEnd = session;
  const GameEndOutcome outcome = UpdateRecordsForGameEnd(session, records, *gamesService);
  if (GameEnded) GameEnded(outcome);
  return outcome;
}

void Match::SaveRecords() {
  records.Statistic.Save();
  if (lastEnd.Type == GameType::TenPin && lastEnd.Mode != GameMode::AIVersusAI) AddToScoreHistory(lastEnd.Score);
  if (lastEnd.Mode == GameMode::DailySeries) {
    records.Series.Save();
  } else if (lastEnd.Mode == GameMode::DailyTournament) {
    records.Tournament.Save();
  }
}

}  // namespace match
