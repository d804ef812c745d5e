// Quitting a game through its pause menu, as a player does it with the mouse and Escape, in
// landscape and portrait: where quitting costs something (today's tournament or series, a public
// match that counts) the quit page says what before the player confirms; the page stands clear
// of every scoreboard; and the daily series names its score before the first game.
#include <SDL.h>

#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "gameplay/game_play_scene_manager.h"
#include "records/daily_tournament_status.h"
#include "scoring/scoreboard.h"
#include "session/game_manager.h"
#include "support/game_window_test.h"
#include "support/sparse_drawing_platform.h"

using test_support::GameWindowTest;

using test_support::WindowSize;
using test_support::WindowSizeName;

class QuitWarningScreenTest : public GameWindowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
  void StartBowling(GameMode mode) {
    AppOptions options;
    options.Scene = "TenPin";
    options.Mode = mode;
    options.Difficulty = AIDifficulty::Amateur;
    options.SceneGiven = true;
    StartGame(options, GetParam().Width, GetParam().Height);
    ASSERT_NE(Controller(), nullptr);
    platform = std::make_unique<test_support::SparseDrawingPlatform>(Game().Window());
    engine::Engine::Instance().SetPlatform(platform.get());
  }

  GamePlaySceneManager* Controller() { return test_support::ActiveBowlingController(); }

  static bool IsShown(const engine::GameObject* object) { return object != nullptr && object->IsActiveInHierarchy(); }
  static bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
  }

  void ClickWidget(const engine::GameObject* object) {
    const auto* widget = dynamic_cast<const engine::Widget*>(object);
    ASSERT_TRUE(IsShown(widget)) << (object != nullptr ? object->Name() : "a missing widget") << " is not on screen";
    Click(widget->ScreenRect().Center());
    RunFor(2 * FrameSeconds);
  }

  void ClickNamed(const std::string& name) {
    engine::Scene* scene = ActiveScene();
    ASSERT_NE(scene, nullptr);
    ClickWidget(scene->Root().FindDescendant(name));
  }

  void PressEscape() { PressKey(SDLK_ESCAPE); }

  // The player's first ball is theirs to bowl: the pause button stands.
  void WaitForThePauseButton() {
    ASSERT_TRUE(RunUntil([&] { return IsShown(Controller()->PauseButton); }, 15)) << "the pause button never showed";
    RunFor(0.25f);
  }

  // Pause, then Quit: the quit page's warning as the player reads it, checked to stand clear of
  // every scoreboard that is shown.
  std::string OpenQuitPage(bool byEscape) {
    GamePlaySceneManager& c = *Controller();
    if (byEscape) {
      PressEscape();
    } else {
      ClickWidget(c.PauseButton);
    }
    EXPECT_TRUE(IsShown(c.PauseMenuMainPage)) << "the pause menu did not open";
    ClickNamed("PauseMenuQuitButton");
    EXPECT_TRUE(IsShown(c.PauseMenuQuitConfirmationPage)) << "Quit did not ask first";
    const auto* page = dynamic_cast<const engine::Widget*>(c.PauseMenuQuitConfirmationPage);
    for (const Scoreboard* board : c.Scoreboards) {
      if (!IsShown(board) || page == nullptr) continue;
      const auto* frame = dynamic_cast<const engine::Widget*>(board->Parent());
      EXPECT_FALSE(Overlap(page->ScreenRect(), frame->ScreenRect())) << "the quit page covers " << frame->Name();
    }
    const engine::TextWidget* warning = c.PauseMenuQuitConfirmationWarningText;
    return IsShown(warning) ? warning->Text : std::string();
  }

  void SavePicture(const std::string& name) {
    platform->DrawNextFrame();
    RunFor(FrameSeconds);
    SaveScreenshotIfAsked(name + "_" + WindowSizeName(GetParam()) + ".png");
  }

  std::unique_ptr<test_support::SparseDrawingPlatform> platform;
};

// The tournament: the warning names the elimination; Cancel keeps the match, and quitting after
// the warning ends the day's tournament as before.
TEST_P(QuitWarningScreenTest, TournamentQuitWarnsOfTheElimination) {
  StartBowling(GameMode::DailyTournament);
  // Entered today, as the menu's button records before it starts the match.
  GameManager::Instance().DailyTournamentStatus().LastEnterDate = engine::Clock::Today();
  WaitForThePauseButton();
  EXPECT_EQ(OpenQuitPage(false), "Quitting ends today's tournament: you will be eliminated.");
  SavePicture("quit_warning_tournament");
  ClickNamed("PauseMenuQuitConfirmationPageCancelButton");
  EXPECT_FALSE(GameManager::Instance().DailyTournamentStatus().IsFinished) << "Cancel ended the tournament";

  // Escape closes the menu from its first page; Escape again opens it, and the quit page warns the same.
  PressEscape();
  EXPECT_FALSE(IsShown(Controller()->PauseMenu)) << "Escape did not close the pause menu";
  EXPECT_EQ(OpenQuitPage(true), "Quitting ends today's tournament: you will be eliminated.");
  ClickNamed("PauseMenuQuitConfirmationPageQuitButton");
  ASSERT_TRUE(RunUntil([&] { return ActiveScene() != nullptr && ActiveScene()->Name() == "MainMenu"; }, 5));
  RunFor(0.5f);
  EXPECT_TRUE(GameManager::Instance().DailyTournamentStatus().IsFinished) << "the Part's outcome of a quit is kept";
}

// A public online match that counts warns of the win; a private one costs nothing and says
// nothing. No opponent is needed to open the page.
TEST_P(QuitWarningScreenTest, PublicMatchQuitWarnsOfTheWin) {
  StartBowling(GameMode::OnlineVersus);
  GameManager::Instance().SetIsOnlineVersusMatchPublic(true);
  WaitForThePauseButton();
  EXPECT_EQ(OpenQuitPage(false), "Quitting forfeits this match: it cannot count as your win.");
  SavePicture("quit_warning_public_match");
  ClickNamed("PauseMenuQuitConfirmationPageCancelButton");
  GameManager::Instance().SetIsOnlineVersusMatchPublic(false);
  ClickNamed("PauseMenuQuitButton");
  EXPECT_FALSE(IsShown(Controller()->PauseMenuQuitConfirmationWarningText)) << "a private match warned of a loss";
}

// The daily series: its score reads 0 before the first game, and quitting warns of the series.
TEST_P(QuitWarningScreenTest, SeriesShowsItsScoreBeforeGameOneAndWarnsOnQuit) {
  StartBowling(GameMode::DailySeries);
  WaitForThePauseButton();
  GamePlaySceneManager& c = *Controller();
  ASSERT_TRUE(IsShown(c.DailySeriesScoreValueText));
  EXPECT_EQ(c.DailySeriesScoreTitleText->Text, "Series Score:");
  EXPECT_EQ(c.DailySeriesScoreValueText->Text, "0");
  SavePicture("series_before_game_1");
  EXPECT_EQ(OpenQuitPage(false), "Quitting ends today's series: no series score is recorded.");
  SavePicture("quit_warning_series");
}

// A game against the computer costs nothing to quit: the plain question, clear of both boards.
TEST_P(QuitWarningScreenTest, VersusQuitAsksPlainlyClearOfBothBoards) {
  StartBowling(GameMode::VersusAI);
  WaitForThePauseButton();
  EXPECT_EQ(OpenQuitPage(false), "");
  SavePicture("quit_confirmation_versus");
}

// The opponent of a public match leaves mid-game (the online session clears the connection as
// the room reports it): one banner says who bowls their frames and that the game still counts,
// and their board names the computer from then on.
TEST_P(QuitWarningScreenTest, OpponentLeavingIsSaidInABannerAndOnTheirBoard) {
  StartBowling(GameMode::OnlineVersus);
  GameManager& gm = GameManager::Instance();
  gm.SetIsOnlineVersusMatchPublic(true);
  gm.SetOnlineVersusRemotePlayerName("Ben");
  gm.SetIsOnlineVersusRemotePlayerConnected(true);
  // The game is under way (who bowls first depends on the play-order tokens).
  ASSERT_TRUE(RunUntil([&] { return !gm.IsPaused; }, 5));
  GamePlaySceneManager& c = *Controller();
  ASSERT_NE(c.OnlineVersusHandOverText, nullptr);
  EXPECT_FALSE(IsShown(c.OnlineVersusHandOverText));
  gm.SetIsOnlineVersusRemotePlayerConnected(false);
  RunFor(2 * FrameSeconds);
  ASSERT_TRUE(IsShown(c.OnlineVersusHandOverText)) << "no word that the opponent left";
  EXPECT_EQ(c.OnlineVersusHandOverText->Text,
            "Ben left \xE2\x80\x94 the computer bowls Ben's frames; this game still counts.");
  const auto* banner = dynamic_cast<const engine::Widget*>(c.OnlineVersusHandOverText);
  for (const Scoreboard* board : c.Scoreboards) {
    const auto* frame = dynamic_cast<const engine::Widget*>(board->Parent());
    if (IsShown(frame)) {
      EXPECT_FALSE(Overlap(banner->ScreenRect(), frame->ScreenRect())) << frame->Name();
    }
  }
  bool isComputerNamed = false;
  for (const engine::TextWidget* name : c.ScoreboardNameTexts) isComputerNamed |= IsShown(name) && name->Text == "Computer";
  isComputerNamed |= IsShown(c.OpponentNameText) && c.OpponentNameText->Text == "Computer";
  EXPECT_TRUE(isComputerNamed) << "the opponent's board does not name the computer";
  RunFor(0.5f);
  SavePicture("online_hand_over_banner");
}

INSTANTIATE_TEST_SUITE_P(Screens, QuitWarningScreenTest, ::testing::Values(WindowSize{1280, 720}, WindowSize{720, 1280}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) { return WindowSizeName(info.param); });
