// The end of a bowling game: the records, the result on screen, and the two buttons after it.
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "gameplay/game_play_scene_manager.h"
#include "gameplay/online_versus_play.h"
#include "gameplay/game_summary.h"
#include "match/match.h"
#include "rules/oil_map.h"
#include "scoring/players_manager.h"
#include "scoring/scoreboard.h"
#include "session/game_manager.h"

namespace {

constexpr float FinishEffectSeconds = 1.5f;
constexpr float ResultSeconds = 0.5f;

void SetText(engine::TextWidget* text, const std::optional<std::string>& value) {
  if (text != nullptr && value) text->Text = *value;
}

bool IsVersusMode(GameMode mode) {
  return mode == GameMode::VersusAI || mode == GameMode::OnlineVersus || mode == GameMode::DailyTournament;
}

}  // namespace

engine::Sequence GamePlaySceneManager::GameEndSequence() {
  GameManager& gm = GameManager::Instance();
  // 1. Paused until the next start sequence.
  gm.IsPaused = true;
  ShowObject(FinishEffect, true);
  co_await engine::WaitSeconds{FinishEffectSeconds};

  // 2 to 4. The records and the games service.
  const GameMode mode = Mode();
  const auto& players = PlayersManager->Players();
  match::MatchEnd end;
  end.Difficulty = gm.AIDifficulty;
  end.Today = engine::Clock::Today();
  end.IsOnlineVersusGameResultCounts = isOnlineVersusGameResultCounts;
  end.IsOnlineVersusMatchPublic = gm.IsOnlineVersusMatchPublic();
  const match::GameEndOutcome outcome = Match->EndGame(end);

  // The result on screen, on the game-end panel with the player's score and figures.
  const int score = players.empty() ? 0 : players[0].GetFramesTotalScore();
  if (GameEndScoreText != nullptr) GameEndScoreText->Text = std::to_string(score);
  if (GameEndStatsText != nullptr && !players.empty()) GameEndStatsText->Text = GameStatsText(CountGameStats(players[0]));
  ShowObject(GameEndSummary, true);
  ShowObject(NewAllTimeBestScoreEffect, outcome.IsNewAllTimeBestScore);
  ShowObject(NewTodaysBestScoreEffect, outcome.IsNewTodaysBestScore);
  ShowObject(WinEffect, outcome.Result == match::GameResult::Win);
  ShowObject(LoseEffect, outcome.Result == match::GameResult::Lose);
  ShowObject(DrawEffect, outcome.Result == match::GameResult::Draw);
  ShowObject(TitleWonEffect, outcome.IsTitleWon);
  ShowObject(EliminatedEffect, outcome.IsEliminated);
  if (outcome.OnlineVersusPublicMatchWinCountText && OnlineVersusPublicMatchWinCountEffectText != nullptr) {
    OnlineVersusPublicMatchWinCountEffectText->Text = *outcome.OnlineVersusPublicMatchWinCountText;
    OnlineVersusPublicMatchWinCountEffectText->SetActive(true);
  }
  SetText(DailySeriesScoreTitleText, outcome.DailySeriesScoreTitleText);
  SetText(DailySeriesScoreValueText, outcome.DailySeriesScoreValueText);
  if (mode == GameMode::DailySeries) ShowObject(NewDailySeriesAllTimeBestScoreEffect, outcome.IsNewDailySeriesAllTimeBestScore);
  if (outcome.IsPlayAgainEnabled && GameEndPlayAgainButton != nullptr) {
    GameEndPlayAgainButton->Interactable = *outcome.IsPlayAgainEnabled;
  }
  if (outcome.IsWaitAfterResult) co_await engine::WaitSeconds{ResultSeconds};

  // 5. Saved; a failed save is logged by the record and the game goes on with it in memory.
  Match->SaveRecords();

  // 6.
  ShowObject(FinishEffect, false);
  ShowObject(GameEndButtons, true);
  ReportGameSummary();
}

void GamePlaySceneManager::ReportGameSummary() {
  GameManager& gm = GameManager::Instance();
  if (!gm.OnGameSummary) return;
  std::string oilPattern;
  if (oilPatternIndex >= 0 && oilPatternIndex < static_cast<int>(gm.OilMaps.size())) {
    oilPattern = gm.OilMaps[static_cast<std::size_t>(oilPatternIndex)]->FakeName;
  }
  // The callback may load another scene; that happens after this frame.
  const std::string online =
      Mode() == GameMode::OnlineVersus && OnlineVersus != nullptr ? OnlineVersus->OnlineSummaryJson() : "";
  gm.OnGameSummary(GameSummaryJson(Mode(), oilPattern, *PlayersManager, online,
                                   gm.IsShotsReported ? &trackedShots : nullptr));
}

void GamePlaySceneManager::OnGameEndPlayAgainButtonClicked() {
  GameManager& gm = GameManager::Instance();
  const GameMode mode = Mode();
  // 1.
  if (IsVersusMode(mode)) {
    ShowObject(WinEffect, false);
    ShowObject(LoseEffect, false);
    ShowObject(DrawEffect, false);
  }
  ShowObject(NewTodaysBestScoreEffect, false);
  ShowObject(NewAllTimeBestScoreEffect, false);
  if (mode == GameMode::DailySeries) ShowObject(NewDailySeriesAllTimeBestScoreEffect, false);
  // The tournament's and the online match's own effects go with the result they belong to.
  ShowObject(TitleWonEffect, false);
  ShowObject(EliminatedEffect, false);
  ShowObject(OnlineVersusPublicMatchWinCountEffectText, false);

  // 2 and 3.
  Match->PlayAgain();
  for (::Scoreboard* board : Scoreboards) {
    if (board != nullptr) board->ResetTexts();
  }
  SetUpForStrike();
  ShowBowlCamera();
  activeCameraType = ActiveCameraType::Bowl;

  // 4. A fresh pair of looks for the computer, unlike both of the player's and its last two.
  if (mode == GameMode::VersusAI || mode == GameMode::DailyTournament) {
    OpponentBallMaterials = ChooseDistinctBallMaterials(
        gm.BallMaterials,
        {PlayerBallMaterials[0], PlayerBallMaterials[1], OpponentBallMaterials[0], OpponentBallMaterials[1]},
        OpponentBallMaterials, engine::Random::Shared());
  }

  // 5.
  ShowObject(GameEndButtons, false);
  ShowObject(GameEndSummary, false);
  Run(StartSequence());
}

void GamePlaySceneManager::OnGameEndQuitButtonClicked() {
  GameManager& gm = GameManager::Instance();
  if (Mode() == GameMode::OnlineVersus) DisconnectOnlineVersus();
  gm.ShowMainMenu();
  ShowObject(GameEndButtons, false);
  ShowObject(GameEndSummary, false);
}
