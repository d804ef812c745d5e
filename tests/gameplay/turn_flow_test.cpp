// Set-up per mode, the turn start, the buttons and the online shot clock.
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/input/input.h"
#include "engine/log.h"

#include "bowling_scene_fixture.h"
#include "engine/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/widget.h"
#include "gameplay/aim_guide.h"
#include "gameplay/ai_turn.h"
#include "looks/ball_looks.h"
#include "lane/ball.h"
#include "lane/oil_friction.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "records/shot_tracking_setting.h"
#include "scoring/scoreboard.h"

namespace {

using State = GamePlaySceneManagerState;

class TurnFlowTest : public BowlingSceneTest {};

TEST_F(TurnFlowTest, EachModeSetsUpItsTextsButtonsAndPattern) {
  struct Case {
    const char* Name;
    std::function<void(GameManager&)> Start;
    std::string OpponentName;  // empty: hidden
    bool IsRestartEnabled;
    bool IsSeriesTextShown;
    std::string OilPatternText;
  };
  const Case cases[] = {
      {"single player", [](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); }, "", true, false, "House Oil Pattern"},
      {"versus professional", [](GameManager& gm) { gm.StartTenPinVersusAIGame(AIDifficulty::Professional); },
       "AI - Professional", true, false, "House Oil Pattern"},
      {"daily series, second game",
       [](GameManager& gm) {
         gm.TenPinGameDailySeriesStatus().GameIndex = 1;
         gm.StartTenPinDailySeriesGame();
       },
       "", false, true, ""},
      {"tournament semifinal",
       [](GameManager& gm) {
         gm.DailyTournamentStatus().RoundIndex = 3;
         gm.StartTenPinDailyTournamentGame();
       },
       "Daily Tournament - Semifinal", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager().PlayerSetting().TenPinAlleyPreferredOilPatternIndex = 0;
    Start(c.Start);
    ASSERT_TRUE(RunUntilTurnWaits());
    GamePlaySceneManager& s = Controller();
    EXPECT_EQ(s.OpponentNameText->IsActiveSelf(), !c.OpponentName.empty());
    if (!c.OpponentName.empty()) {
      EXPECT_EQ(s.OpponentNameText->Text, c.OpponentName);
      // The line names the computer's board, in place of the board's own name, not a second time.
      EXPECT_EQ(s.OpponentNameText->Parent(), s.Scoreboards.at(1));
      EXPECT_FALSE(s.ScoreboardNameTexts.at(1)->IsActiveSelf());
      EXPECT_TRUE(s.ScoreboardNameTexts.at(0)->IsActiveSelf());
    }
    EXPECT_EQ(s.PauseMenuRestartButton->Interactable, c.IsRestartEnabled);
    EXPECT_EQ(s.DailySeriesGameNameText->IsActiveSelf(), c.IsSeriesTextShown);
    EXPECT_EQ(s.PauseMenuDailySeriesPromptText->IsActiveSelf(), c.IsSeriesTextShown);
    if (c.IsSeriesTextShown) {
      EXPECT_EQ(s.DailySeriesGameNameText->Text, "Daily Series - Game 2");
    }
    if (!c.OilPatternText.empty()) {
      EXPECT_EQ(s.OilPatternText->Text, c.OilPatternText);
    }
    EXPECT_FALSE(s.OpponentStatusText->IsActiveSelf());
  }
  // The tournament's semifinal is played against the professional computer.
  EXPECT_EQ(Manager().AIDifficulty, AIDifficulty::Professional);
}

TEST_F(TurnFlowTest, OpponentBallsNeverLookLikeEachOtherOrThePlayers) {
  const std::vector<std::string> looks = {"A", "B", "C", "D", "E", "F"};
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    engine::Random random(seed);
    BallMaterialPair opponent = ChooseDistinctBallMaterials(looks, {"A", "B"}, {"C", "D"}, random);
    EXPECT_NE(opponent[0], opponent[1]);
    for (const char* mine : {"A", "B"}) {
      EXPECT_NE(opponent[0], mine);
      EXPECT_NE(opponent[1], mine);
    }
  }
  // Nothing left to choose from: the looks stay as they were.
  engine::Random random(1);
  EXPECT_EQ(ChooseDistinctBallMaterials({"A", "B"}, {"A", "B"}, {"C", "D"}, random), (BallMaterialPair{"C", "D"}));
  // Appearance indices outside the list keep the defaults.
  EXPECT_EQ(PlayerBallMaterialsFor(looks, {5, 9}), (BallMaterialPair{"F", "B"}));

  // In a versus game the scene makes the same choice from the game's own looks.
  Start([](GameManager& gm) { gm.StartTenPinVersusAIGame(AIDifficulty::Amateur); });
  GamePlaySceneManager& c = Controller();
  EXPECT_NE(c.OpponentBallMaterials[0], c.OpponentBallMaterials[1]);
  for (const std::string& mine : c.PlayerBallMaterials) {
    EXPECT_NE(c.OpponentBallMaterials[0], mine);
    EXPECT_NE(c.OpponentBallMaterials[1], mine);
  }
  EXPECT_EQ(c.OpponentBallHookRatings[0], AITurn::DefaultBallHookRating);
}

TEST_F(TurnFlowTest, AHumanTurnAfterTheComputersStartsWithTheFirstBall) {
  Start([](GameManager& gm) { gm.StartTenPinVersusAIGame(AIDifficulty::Amateur); });
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  ASSERT_EQ(c.PlayersManager->CurrentPlayerIndex(), 0);
  c.OnChangeBallButtonClicked(0);
  EXPECT_FALSE(c.ChangeBallButtons[0]->IsActiveSelf());
  EXPECT_TRUE(c.ChangeBallButtons[1]->IsActiveSelf());
  EXPECT_EQ(c.BallRenderer->Material, c.PlayerBallMaterials[1]);
  EXPECT_FLOAT_EQ(c.Ball->Friction, GetBallFriction((*c.PlayerBallHookRatings)[1]));
  BowlKnocking(AllPins());
  // The computer's frame (without a computer opponent its balls end at once), in its own look.
  ASSERT_EQ(c.PlayersManager->CurrentPlayerIndex(), 1);
  EXPECT_EQ(c.BallRenderer->Material, c.OpponentBallMaterials[0]);
  ASSERT_TRUE(RunUntil([&] { return c.PlayersManager->CurrentPlayerIndex() == 0 && c.State() == State::ReadyToBowl; },
                       120));
  EXPECT_TRUE(c.ChangeBallButtons[0]->IsActiveSelf());
  EXPECT_FALSE(c.ChangeBallButtons[1]->IsActiveSelf());
  EXPECT_EQ(c.BallRenderer->Material, c.PlayerBallMaterials[0]);
  EXPECT_FLOAT_EQ(c.Ball->Friction, GetBallFriction((*c.PlayerBallHookRatings)[0]));
  // The computer's two frames were read as misses.
  EXPECT_EQ(c.PlayersManager->Players()[1].CurrentFrameIndex(), 2);
}

TEST_F(TurnFlowTest, TheReplaySwitchSetOnActivationLeavesTheSettingsFileAlone) {
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); }, /*replays=*/true);
  GamePlaySceneManager& c = Controller();
  EXPECT_TRUE(c.ReplayToggle->IsOn());
  const auto settingsFile = dir / PlayerSetting::FileName;
  EXPECT_FALSE(std::filesystem::exists(settingsFile));
  // The player's own switch is saved.
  c.ReplayToggle->SetIsOn(false);
  EXPECT_FALSE(Manager().PlayerSetting().IsReplayEnabled);
  ASSERT_TRUE(std::filesystem::exists(settingsFile));
  EXPECT_FALSE(PlayerSetting(dir).IsReplayEnabled);

  // The next game shows the switch as the player left it, its check mark too. The old switch
  // is marked so the test knows the next game built its own (its memory may be reused, so an
  // address tells nothing).
  const std::string switchName = c.ReplayToggle->Name();
  c.ReplayToggle->SetName(switchName + " (previous game)");
  Manager().StartTenPinSinglePlayerGame();
  RunFrames(2);
  GamePlaySceneManager& next = Controller();
  ASSERT_EQ(next.ReplayToggle->Name(), switchName) << "the next game kept the previous game's switch";
  EXPECT_FALSE(next.ReplayToggle->IsOn());
  ASSERT_NE(next.ReplayToggle->Checkmark, nullptr);
  EXPECT_FALSE(next.ReplayToggle->Checkmark->IsActiveSelf()) << "the switch looks on while it is off";
}

TEST_F(TurnFlowTest, ThePathPreviewShowsWhileAimingInPracticeOnlyWhenSwitchedOn) {
  struct Case {
    const char* Name;
    bool IsSwitchedOn;
    std::function<void(GameManager&)> Start;
    bool IsShown;
  };
  const Case cases[] = {
      {"single player", true, [](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); }, true},
      {"single player, switched off", false, [](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); }, false},
      {"daily tournament", true, [](GameManager& gm) { gm.StartTenPinDailyTournamentGame(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShotTrackingSetting setting;
    setting.IsPathPreviewShown = c.IsSwitchedOn;
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(setting.Save(dir));
    Start(c.Start);
    ASSERT_TRUE(RunUntilTurnWaits());
    RunFrames(2);
    AimGuide* guide = Controller().AimGuide;
    ASSERT_NE(guide, nullptr);
    // The preview rolls on a worker: give it real time, a frame at a time (where it is not
    // wanted it is never asked for, so a short look is enough).
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.IsShown ? 5000 : 500);
    while (guide->ShownPreviewDots() == 0 && std::chrono::steady_clock::now() < until) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(guide->IsActiveSelf()) << "the aim guide itself is always shown while aiming";
    EXPECT_EQ(guide->ShownPreviewDots() > 0, c.IsShown);
  }
}

TEST_F(TurnFlowTest, ThePauseMenuOpensOnItsMainPageEvenAfterARestart) {
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  BowlKnocking({0, 1, 2});
  RunFrames(1);
  EXPECT_TRUE(c.PauseButton->IsActiveSelf());  // the controls are usable

  c.OnPauseButtonClicked();
  EXPECT_TRUE(Manager().IsPaused);
  EXPECT_TRUE(c.PauseMenuMainPage->IsActiveSelf());
  EXPECT_FALSE(c.PauseMenuRestartConfirmationPage->IsActiveSelf());
  RunFrames(1);
  EXPECT_FALSE(c.PauseButton->IsActiveSelf());  // hidden while paused
  c.OnPauseMenuRestartButtonClicked();
  EXPECT_FALSE(c.PauseMenuMainPage->IsActiveSelf());
  EXPECT_TRUE(c.PauseMenuRestartConfirmationPage->IsActiveSelf());
  c.OnPauseMenuRestartConfirmationPageRestartButtonClicked();
  EXPECT_FALSE(c.PauseMenu->IsActiveSelf());
  EXPECT_TRUE(Manager().IsPaused);  // until the start sequence ends
  EXPECT_EQ(c.PlayersManager->Players()[0].CurrentShotIndex(), 0);
  EXPECT_TRUE(c.Scoreboards[0]->ShotScoresTexts[0]->Text.empty());
  ASSERT_TRUE(RunUntilTurnWaits());
  EXPECT_FALSE(c.PinsManager->IsAnyPinFallen());

  c.OnPauseButtonClicked();
  EXPECT_TRUE(c.PauseMenuMainPage->IsActiveSelf());
  EXPECT_FALSE(c.PauseMenuRestartConfirmationPage->IsActiveSelf());
  EXPECT_FALSE(c.PauseMenuQuitConfirmationPage->IsActiveSelf());
  c.OnPauseMenuQuitButtonClicked();
  EXPECT_TRUE(c.PauseMenuQuitConfirmationPage->IsActiveSelf());
  c.OnPauseMenuQuitConfirmationPageCancelButtonClicked();
  EXPECT_TRUE(c.PauseMenuMainPage->IsActiveSelf());
  c.OnPauseMenuResumeButtonClicked();
  EXPECT_FALSE(Manager().IsPaused);
  EXPECT_FALSE(c.PauseMenu->IsActiveSelf());
}

TEST_F(TurnFlowTest, QuittingADailySeriesEndsItForTheDay) {
  Start([](GameManager& gm) {
    gm.TenPinGameDailySeriesStatus().LastEnterDate = Today;  // entered today, as the menu does
    gm.StartTenPinDailySeriesGame();
  });
  ASSERT_TRUE(RunUntilTurnWaits());
  EXPECT_TRUE(TenPinGameDailySeriesStatus(dir).IsMatchInProgress);  // saved by the start sequence
  Controller().OnPauseButtonClicked();
  Controller().OnPauseMenuQuitButtonClicked();
  Controller().OnPauseMenuQuitConfirmationPageQuitButtonClicked();
  TenPinGameDailySeriesStatus saved(dir);
  EXPECT_TRUE(saved.IsFinished);
  EXPECT_FALSE(saved.IsMatchInProgress);
  RunFrames(1);
  EXPECT_EQ(engine::Engine::Instance().ActiveScene()->Name(), "MainMenu");
}

TEST_F(TurnFlowTest, TheGameEndShowsTheButtonsAndPlayAgainStartsAFreshGame) {
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  for (int frame = 0; frame < 10; ++frame) {
    BowlKnocking({0});
    BowlKnocking({});
  }
  ASSERT_EQ(c.State(), State::GameEnded);
  EXPECT_TRUE(c.FinishEffect->IsActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return c.GameEndButtons->IsActiveSelf(); }, 5));
  EXPECT_FALSE(c.FinishEffect->IsActiveSelf());
  EXPECT_TRUE(c.NewAllTimeBestScoreEffect->IsActiveSelf());
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_NE(summaries[0].find("\"total\":10"), std::string::npos) << summaries[0];
  EXPECT_EQ(GameStatistic(dir).TenPinGameAllTimeBestScore, 10);

  c.OnGameEndPlayAgainButtonClicked();
  EXPECT_FALSE(c.GameEndButtons->IsActiveSelf());
  EXPECT_FALSE(c.NewAllTimeBestScoreEffect->IsActiveSelf());
  ASSERT_TRUE(RunUntilTurnWaits());
  EXPECT_EQ(c.PlayersManager->Players()[0].CurrentFrameIndex(), 0);
  EXPECT_TRUE(c.Scoreboards[0]->FrameScoreTexts[0]->Text.empty());
}

TEST_F(TurnFlowTest, AFailedSaveKeepsTheGameGoingWithTheRecordsInMemory) {
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  // A folder where the statistics file should be: the save cannot replace it.
  std::filesystem::create_directories(dir / GameStatistic::FileName);
  engine::LogCapture log;
  for (int ball = 0; ball < 20; ++ball) BowlKnocking(ball % 2 == 0 ? std::vector<int>{0, 1} : std::vector<int>{});
  GamePlaySceneManager& c = Controller();
  ASSERT_TRUE(RunUntil([&] { return c.GameEndButtons->IsActiveSelf(); }, 5));
  EXPECT_TRUE(log.Contains("Save " + (dir / GameStatistic::FileName).string() + " failed."));
  EXPECT_EQ(Manager().GameStatistic().TenPinGameAllTimeBestScore, 20);
  EXPECT_EQ(summaries.size(), 1u);
  // Play again still works, and the next game end tries the save again.
  c.OnGameEndPlayAgainButtonClicked();
  EXPECT_TRUE(RunUntilTurnWaits());
}

TEST_F(TurnFlowTest, TheOnlineShotClockCountsDownAndDisconnectsAtThirty) {
  Manager().SetIsOnlineVersusRemotePlayerConnected(true);
  Manager().SetOnlineVersusPlayOrderToken(0.9f);  // the local player bowls first
  Manager().SetOnlineVersusRemotePlayOrderToken(0.1f);
  Start([](GameManager& gm) { gm.StartTenPinOnlineVersusGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  EXPECT_FALSE(c.ReplayToggle->Interactable);
  EXPECT_FALSE(c.GameEndPlayAgainButton->Interactable);
  // Each status line stands on its own dark band, sized to the letters, and only while it says
  // something.
  auto expectBand = [&](const engine::TextWidget& text, bool isShown) {
    SCOPED_TRACE(text.Name());
    const auto* band = dynamic_cast<const engine::ImageWidget*>(text.Parent()->FindChild(text.Name() + "Backing"));
    ASSERT_NE(band, nullptr);
    if (!isShown) {
      EXPECT_EQ(band->Color.a, 0.0f);
      return;
    }
    EXPECT_GT(band->Color.a, 0.8f);
    const engine::UiRect box = band->ScreenRect();
    const engine::Vec2 pivot = text.PivotScreenPosition();
    ASSERT_FALSE(text.Layout().Vertices.empty());
    for (const engine::GlyphVertex& v : text.Layout().Vertices) {
      EXPECT_TRUE(box.X <= pivot.x + v.Position.x && pivot.x + v.Position.x <= box.Right() &&
                  box.Y <= pivot.y + v.Position.y && pivot.y + v.Position.y <= box.Bottom()) << "a letter off the band";
    }
    EXPECT_LT(box.Width, text.ScreenRect().Width) << "the band is not sized to the letters";
  };
  RunSeconds(14.5);
  EXPECT_EQ(c.OpponentStatusText->Text, "");
  expectBand(*c.OpponentStatusText, false);
  RunSeconds(1);
  EXPECT_EQ(c.OpponentStatusText->Text, "Shot Clock: 15");
  RunFrames(1);
  expectBand(*c.OpponentStatusText, true);
  expectBand(*c.OnlineVersusGameStatusText, false);
  RunSeconds(14);
  EXPECT_EQ(c.OpponentStatusText->Text, "Shot Clock: 1");
  EXPECT_TRUE(Manager().IsOnlineVersusRemotePlayerConnected());
  RunSeconds(1);
  EXPECT_FALSE(Manager().IsOnlineVersusRemotePlayerConnected());
  EXPECT_FALSE(c.IsOnlineVersusGameResultCounts());
  EXPECT_EQ(c.OnlineVersusGameStatusText->Text, "Your shot clock expired. Result will not be counted.");
  RunFrames(1);
  EXPECT_EQ(c.OpponentStatusText->Text, "Disconnected");
  RunFrames(1);
  expectBand(*c.OpponentStatusText, true);
  expectBand(*c.OnlineVersusGameStatusText, true);
}

}  // namespace

// The back key pressed while the ball rolls (no pause button is there to press) is kept: the
// game says it is pausing and opens the menu as soon as the ball is back; pressed again in the
// menu it resumes.
TEST_F(TurnFlowTest, BackPressedWhileTheBallRollsOpensThePauseMenuWhenTheBallIsBack) {
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  ASSERT_NE(c.PausingText, nullptr);
  c.BowlCamera->Bowl(c.BowlCamera->BallBowlPosition, engine::Quat{}, {0, 0, 8}, {});
  RunSeconds(0.5);
  ASSERT_EQ(c.State(), GamePlaySceneManagerState::Bowled);
  engine::Input::FeedBack();
  RunFrames(2);
  EXPECT_FALSE(c.PauseMenu->IsActiveSelf()) << "the menu opened over the rolling ball";
  EXPECT_TRUE(c.PausingText->IsActiveSelf());
  EXPECT_FALSE(Manager().IsPaused) << "the ball must roll on";
  ASSERT_TRUE(RunUntil([&] { return c.PauseMenu->IsActiveSelf(); }, 20)) << "the kept key never opened the menu";
  EXPECT_EQ(c.State(), GamePlaySceneManagerState::ReadyToBowl);
  EXPECT_TRUE(Manager().IsPaused);
  EXPECT_FALSE(c.PausingText->IsActiveSelf());
  engine::Input::FeedBack();
  RunFrames(2);
  EXPECT_FALSE(c.PauseMenu->IsActiveSelf());
  EXPECT_FALSE(Manager().IsPaused);
}
