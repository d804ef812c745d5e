#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/widget.h"
#include "main_menu_test_fixture.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "services/advertising_service.h"

namespace {

engine::Date DaysFrom(engine::Date day, int days) {
  return engine::Date::FromDaysSinceEpoch(day.DaysSinceEpoch() + days);
}

// Every page of the menu; exactly one is shown at a time.
const std::vector<std::string> AllPages = {"MainPage",
                                           "TenPinGamePage",
                                           "TenPinGameVersusAIPage",
                                           "TenPinGameOnlineVersusWaitingPage",
                                           "TenPinGameOnlineVersusModePage",
                                           "TenPinGameOnlineVersusPublicMatchWaitingPage",
                                           "TenPinGameOnlineVersusPrivateMatchPage",
                                           "TenPinGameOnlineVersusPrivateMatchWaitingPage",
                                           "TenPinGameOnlineVersusUnavailablePage",
                                           "TenPinGameDailyEventsPage",
                                           "HundredPinGamePage",
                                           "MiniGamesPage",
                                           "CustomizePage",
                                           "CustomizeBallPage",
                                           "CustomizePinsPage",
                                           "CustomizeTenPinAlleyPage",
                                           "CustomizeHundredPinAlleyPage",
                                           "CustomizeSoundsPage"};

}  // namespace

class MainMenuRecordsTest : public MainMenuTest {
 protected:
  std::vector<std::string> ShownPages() {
    std::vector<std::string> shown;
    for (const std::string& page : AllPages) {
      if (IsShown(page)) shown.push_back(page);
    }
    return shown;
  }
  bool IsInteractable(const std::string& button) { return Find<engine::Button>(button)->Interactable; }
};

TEST_F(MainMenuRecordsTest, AFreshFolderShowsDashesZerosAndThreeOpenEvents) {
  SignInFirst();
  OpenMenu();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TenPinGameTodaysBestScoreValueText", "-"},
      {"TenPinGameAllTimeBestScoreValueText", "-"},
      {"TenPinGamePerfectGamesValueText", "0"},
      {"HundredPinGameTodaysBestScoreValueText", "-"},
      {"HundredPinGameAllTimeBestScoreValueText", "-"},
      {"HundredPinGamePerfectGamesValueText", "0"},
      {"TenPinGameOnlineVersusWinCountValueText", "0"},
      {"TenPinGameVersusAIAmateurWinCountValueText", "0"},
      {"TenPinGameVersusAIProfessionalWinCountValueText", "0"},
      {"TenPinGameVersusAIWorldClassWinCountValueText", "0"},
      {"TenPinGameDailyTournamentMatchWinCountValueText", "0"},
      {"TenPinGameDailyTournamentTitleWinCountValueText", "0"},
      {"TenPinGameDailySeriesTodaysSeriesScoreValueText", "-"},
      {"TenPinGameDailySeriesAllTimeBestSeriesScoreValueText", "0"},
      {"HundredPinGameDailySeriesTodaysSeriesScoreValueText", "-"},
      {"HundredPinGameDailySeriesAllTimeBestSeriesScoreValueText", "0"},
      {"AngryBowlStagesClearedValueText", "0/30"},
      {"SplitsChallengeStagesClearedValueText", "0/10"},
      {"TenPinGameDailyTournamentStatusText", "Eligible. Enter now!"},
      {"TenPinGameDailySeriesStatusText", "Eligible. Enter now!"},
      {"HundredPinGameDailySeriesStatusText", "Eligible. Enter now!"},
      // 2024-03-01: the tournament plays entry 1 of the patterns, the series entry 2.
      {"TenPinGameDailyTournamentOilPatternText", "[Gecko Oil Pattern]"},
      {"TenPinGameDailySeriesOilPatternText", "[Leopard Oil Pattern]"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(TextOf(name), text) << name;
  for (const char* button :
       {"TenPinGameDailyTournamenButton", "TenPinGameDailySeriesButton", "HundredPinGameDailySeriesButton"}) {
    EXPECT_TRUE(IsInteractable(button)) << button;
  }
  // Opening the events writes their records.
  for (const char* file : {DailyTournamentStatus::FileName, TenPinGameDailySeriesStatus::FileName,
                           HundredPinGameDailySeriesStatus::FileName}) {
    EXPECT_TRUE(std::filesystem::exists(folder / file)) << file;
  }
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"MainPage"});
  EXPECT_TRUE(IsShown("AndroidAppVersionText"));
  EXPECT_FALSE(IsShown("IOSAppVersionText"));
}

TEST_F(MainMenuRecordsTest, TodaysBestsShowOnlyOnTheirDayAndAllTimeBestsAlways) {
  GameStatistic s(folder, DefaultsOnly{});
  s.TenPinGameTodaysBestScore = 187;
  s.TenPinGameTodaysBestScoreDate = DaysFrom(Today, -1);
  s.TenPinGameAllTimeBestScore = 212;
  s.TenPinGamePerfectGameCount = 2;
  s.HundredPinGameTodaysBestScore = 1450;
  s.HundredPinGameTodaysBestScoreDate = Today;
  s.HundredPinGameAllTimeBestScore = 1610;
  s.TenPinGameDailySeriesTodaysScore = 561;
  s.TenPinGameDailySeriesTodaysScoreDate = Today;
  s.TenPinGameDailySeriesAllTimeBestScore = 602;
  s.HundredPinGameDailySeriesTodaysScore = 4000;
  s.HundredPinGameDailySeriesTodaysScoreDate = DaysFrom(Today, -3);
  s.TenPinGameVersusAIWorldClassWinCount = 7;
  s.AngryBowlStagesCleared = 12;
  s.SplitsChallengeStagesCleared = 10;
  s.Save();
  SignInFirst();
  OpenMenu();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"TenPinGameTodaysBestScoreValueText", "-"},
      {"TenPinGameAllTimeBestScoreValueText", "212"},
      {"TenPinGamePerfectGamesValueText", "2"},
      {"HundredPinGameTodaysBestScoreValueText", "1450"},
      {"HundredPinGameAllTimeBestScoreValueText", "1610"},
      {"TenPinGameDailySeriesTodaysSeriesScoreValueText", "561"},
      {"TenPinGameDailySeriesAllTimeBestSeriesScoreValueText", "602"},
      {"HundredPinGameDailySeriesTodaysSeriesScoreValueText", "-"},
      {"TenPinGameVersusAIWorldClassWinCountValueText", "7"},
      {"AngryBowlStagesClearedValueText", "12/30"},
      {"SplitsChallengeStagesClearedValueText", "10/10"},
  };
  for (const auto& [name, text] : expected) EXPECT_EQ(TextOf(name), text) << name;
}

TEST_F(MainMenuRecordsTest, DayRulesSetEachEventsStatusAndButton) {
  struct Case {
    const char* Name;
    std::function<void(DailyTournamentStatus&, TenPinGameDailySeriesStatus&, HundredPinGameDailySeriesStatus&)> Set;
    const char* TournamentText;
    bool TournamentOpen;
    const char* SeriesText;
    bool SeriesOpen;
    const char* HundredText;
    bool HundredOpen;
  };
  const std::vector<Case> cases = {
      {"closed during a match, series after one game, hundred-pin entered tomorrow",
       [](auto& t, auto& s, auto& h) {
         t.LastEnterDate = Today, t.IsMatchInProgress = true, t.RoundIndex = 1;
         s.LastEnterDate = Today, s.GameIndex = 1;
         h.LastEnterDate = DaysFrom(Today, 1);
       },
       "Eliminated. Try again tomorrow!", false, "Continue - Game 2", true, "Finished. Try again tomorrow!", false},
      {"quarterfinal next, series finished, hundred-pin entered yesterday",
       [](auto& t, auto& s, auto& h) {
         t.LastEnterDate = Today, t.RoundIndex = 2;
         s.LastEnterDate = Today, s.IsFinished = true;
         h.LastEnterDate = DaysFrom(Today, -1), h.IsFinished = true;
       },
       "Continue - Quarterfinal", true, "Finished. Try again tomorrow!", false, "Eligible. Enter now!", true},
      {"title won today, series cut short",
       [](auto& t, auto& s, auto&) {
         t.LastEnterDate = Today, t.IsFinished = true, t.IsTitleWon = true, t.RoundIndex = 4;
         s.LastEnterDate = Today, s.GameIndex = 2, s.IsMatchInProgress = true;
       },
       "Title won! Congratulations!", false, "Finished. Try again tomorrow!", false, "Eligible. Enter now!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Restart();
    DailyTournamentStatus tournament(folder, DefaultsOnly{});
    TenPinGameDailySeriesStatus series(folder, DefaultsOnly{});
    HundredPinGameDailySeriesStatus hundred(folder, DefaultsOnly{});
    c.Set(tournament, series, hundred);
    tournament.Save();
    series.Save();
    hundred.Save();
    OpenMenu();
    EXPECT_EQ(TextOf("TenPinGameDailyTournamentStatusText"), c.TournamentText);
    EXPECT_EQ(IsInteractable("TenPinGameDailyTournamenButton"), c.TournamentOpen);
    EXPECT_EQ(TextOf("TenPinGameDailySeriesStatusText"), c.SeriesText);
    EXPECT_EQ(IsInteractable("TenPinGameDailySeriesButton"), c.SeriesOpen);
    EXPECT_EQ(TextOf("HundredPinGameDailySeriesStatusText"), c.HundredText);
    EXPECT_EQ(IsInteractable("HundredPinGameDailySeriesButton"), c.HundredOpen);
  }
}

TEST_F(MainMenuRecordsTest, EnteringADailyEventSavesTheDayAndStartsItsGame) {
  struct Case {
    std::vector<std::string> Taps;
    std::string Scene;
    GameMode Mode;
    std::function<engine::Date(const std::filesystem::path&)> SavedDate;
  };
  const std::vector<Case> cases = {
      {{"TenPinGameButton", "TenPinGameDailyEventsButton", "TenPinGameDailyTournamenButton"},
       SceneNames::TenPin,
       GameMode::DailyTournament,
       [](const auto& f) { return DailyTournamentStatus(f).LastEnterDate; }},
      {{"TenPinGameButton", "TenPinGameDailyEventsButton", "TenPinGameDailySeriesButton"},
       SceneNames::TenPin,
       GameMode::DailySeries,
       [](const auto& f) { return TenPinGameDailySeriesStatus(f).LastEnterDate; }},
      {{"HundredPinGameButton", "HundredPinGameDailySeriesButton"},
       SceneNames::HundredPin,
       GameMode::DailySeries,
       [](const auto& f) { return HundredPinGameDailySeriesStatus(f).LastEnterDate; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Taps.back());
    Restart();
    SignInFirst();
    OpenMenu();
    for (const std::string& tap : c.Taps) Tap(tap);
    RunSeconds(MainMenuSceneManager::FadeInSeconds + 0.1);
    EXPECT_EQ(loadedGames, std::vector<std::string>{c.Scene});
    EXPECT_EQ(GameManager::Instance().GameMode(), c.Mode);
    EXPECT_EQ(c.SavedDate(folder), Today) << "the entry day is in the file";
  }
}

TEST_F(MainMenuRecordsTest, MenuFadesInFromBlackThenAsksForSignIn) {
  engine::Engine::Instance().LoadScene(SceneNames::MainMenu);
  RunFrames(1);
  auto* overlay = Find<engine::CanvasGroup>("BlackOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->IsActiveSelf());
  EXPECT_GT(overlay->Alpha, 0.9f);
  EXPECT_FALSE(Screens().SignInScreen->IsActiveSelf());
  RunSeconds(0.3);
  EXPECT_LT(overlay->Alpha, 0.5f) << "fading out from black";
  RunSeconds(0.3);
  EXPECT_FALSE(overlay->IsActiveSelf());
  EXPECT_TRUE(Screens().SignInScreen->IsActiveSelf()) << "nobody signed in: the service asks";
  Tap("SignInScreenNotNowButton");
  EXPECT_FALSE(Screens().SignInScreen->IsActiveSelf());
  EXPECT_FALSE(games->IsSignedIn());
  // A declined sign-in changes nothing else: the menu is there to use.
  Tap("MiniGamesButton");
  EXPECT_TRUE(IsShown("MiniGamesPage"));
}

TEST_F(MainMenuRecordsTest, StartingAGameFadesToBlackAndLoadsItOnce) {
  SignInFirst();
  MainMenuSceneManager& menu = OpenMenu();
  Tap("HundredPinGameButton");
  Tap("HundredPinGameSinglePlayerButton");
  auto* overlay = Find<engine::CanvasGroup>("BlackOverlay");
  EXPECT_TRUE(overlay->IsActiveSelf());
  EXPECT_TRUE(menu.IsStartingGame());
  EXPECT_TRUE(loadedGames.empty()) << "the game waits for the fade";
  // A second choice during the fade is ignored.
  menu.OnTenPinGamePageSinglePlayerButtonClicked();
  menu.OnTenPinGameDailyEventsPageDailyTournamentButtonClicked();
  RunSeconds(MainMenuSceneManager::FadeInSeconds);
  EXPECT_EQ(loadedGames, std::vector<std::string>{SceneNames::HundredPin});
  EXPECT_EQ(GameManager::Instance().GameType(), GameType::HundredPin);
  EXPECT_EQ(DailyTournamentStatus(folder).LastEnterDate, DefaultRecordDate);
}

TEST_F(MainMenuRecordsTest, EachGameButtonStartsItsGame) {
  struct Case {
    std::vector<std::string> Taps;
    std::string Scene;
    GameType Type;
    GameMode Mode;
    AIDifficulty Difficulty;
  };
  const std::vector<Case> cases = {
      {{"TenPinGameButton", "TenPinGameSinglePlayerButton"},
       SceneNames::TenPin,
       GameType::TenPin,
       GameMode::SinglePlayer,
       AIDifficulty::WorldClass},
      {{"TenPinGameButton", "TenPinGameVersusAIButton", "TenPinGameVersusAIAmateurButton"},
       SceneNames::TenPin,
       GameType::TenPin,
       GameMode::VersusAI,
       AIDifficulty::Amateur},
      {{"TenPinGameButton", "TenPinGameVersusAIButton", "TenPinGameVersusAIProfessionalButton"},
       SceneNames::TenPin,
       GameType::TenPin,
       GameMode::VersusAI,
       AIDifficulty::Professional},
      {{"HundredPinGameButton", "HundredPinGameSinglePlayerButton"},
       SceneNames::HundredPin,
       GameType::HundredPin,
       GameMode::SinglePlayer,
       AIDifficulty::WorldClass},
      {{"MiniGamesButton", "AngryBowlButton"},
       SceneNames::AngryBowl,
       GameType::AngryBowl,
       GameMode::SinglePlayer,
       AIDifficulty::WorldClass},
      {{"MiniGamesButton", "SplitsChallengeButton"},
       SceneNames::SplitsChallenge,
       GameType::SplitsChallenge,
       GameMode::SinglePlayer,
       AIDifficulty::WorldClass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Taps.back());
    Restart();
    SignInFirst();
    OpenMenu();
    for (const std::string& tap : c.Taps) Tap(tap);
    RunSeconds(MainMenuSceneManager::FadeInSeconds + 0.1);
    ASSERT_EQ(loadedGames, std::vector<std::string>{c.Scene});
    GameManager& gm = GameManager::Instance();
    EXPECT_EQ(gm.GameType(), c.Type);
    EXPECT_EQ(gm.GameMode(), c.Mode);
    if (c.Mode == GameMode::VersusAI) {
      EXPECT_EQ(gm.AIDifficulty, c.Difficulty);
    }
  }
}

// Escape (or a phone's back button) goes back a page as the page's own back button does, and
// does nothing on the main page.
TEST_F(MainMenuRecordsTest, BackKeyGoesBackOnePage) {
  SignInFirst();
  OpenMenu();
  auto back = [&] {
    engine::Input::FeedBack();
    RunFrames(2);
  };
  const std::vector<std::vector<std::string>> walks = {
      {"TenPinGameButton", "TenPinGameVersusAIButton"},
      {"CustomizeButton", "CustomizeBallButton"},
      {"MiniGamesButton"},
  };
  for (const auto& taps : walks) {
    for (const std::string& tap : taps) Tap(tap);
    for (std::size_t i = 0; i < taps.size(); ++i) back();
    EXPECT_EQ(ShownPages(), std::vector<std::string>{"MainPage"}) << "back from " << taps.back();
  }
  back();
  EXPECT_EQ(ShownPages(), std::vector<std::string>{"MainPage"});
}

TEST_F(MainMenuRecordsTest, BackButtonsWalkThePagesOneAtATime) {
  SignInFirst();
  OpenMenu();
  const std::vector<std::pair<std::string, std::string>> walk = {
      {"TenPinGameButton", "TenPinGamePage"},
      {"TenPinGameVersusAIButton", "TenPinGameVersusAIPage"},
      {"TenPinGameVersusAIPageBackButton", "TenPinGamePage"},
      {"TenPinGameDailyEventsButton", "TenPinGameDailyEventsPage"},
      {"TenPinGameDailyEventsPageBackButton", "TenPinGamePage"},
      {"TenPinGamePageBackButton", "MainPage"},
      {"HundredPinGameButton", "HundredPinGamePage"},
      {"HundredPinGamePageBackButton", "MainPage"},
      {"MiniGamesButton", "MiniGamesPage"},
      {"MiniGamesPageBackButton", "MainPage"},
      {"CustomizeButton", "CustomizePage"},
      {"CustomizePageBackButton", "MainPage"},
  };
  for (const auto& [button, page] : walk) {
    Tap(button);
    EXPECT_EQ(ShownPages(), std::vector<std::string>{page}) << "after " << button;
  }
}

TEST_F(MainMenuRecordsTest, AchievementsAndLeaderboardsAskSignedOutPlayersToSignIn) {
  OpenMenu();
  ASSERT_TRUE(Screens().SignInScreen->IsActiveSelf());
  Tap("SignInScreenNotNowButton");
  for (const char* button : {"AchievementsButton", "LeaderboardsButton"}) {
    Tap(button);
    EXPECT_TRUE(Screens().SignInScreen->IsActiveSelf()) << button;
    EXPECT_FALSE(Screens().AchievementsScreen->IsActiveSelf());
    EXPECT_FALSE(Screens().LeaderboardsScreen->IsActiveSelf());
    Tap("SignInScreenSignInButton");  // the offered profile
    EXPECT_TRUE(games->IsSignedIn());
    EXPECT_FALSE(Screens().IsAnyScreenShown()) << "the list is not shown after signing in";
    Tap(button);
    EXPECT_EQ(Screens().AchievementsScreen->IsActiveSelf(), std::string(button) == "AchievementsButton");
    EXPECT_EQ(Screens().LeaderboardsScreen->IsActiveSelf(), std::string(button) == "LeaderboardsButton");
    Tap(std::string(button) == "AchievementsButton" ? "AchievementsScreenCloseButton"
                                                    : "LeaderboardsScreenCloseButton");
    EXPECT_FALSE(Screens().IsAnyScreenShown());
    // Signed out again for the next button.
    Restart();
    OpenMenu();
    Tap("SignInScreenNotNowButton");
  }
}

TEST_F(MainMenuRecordsTest, PrivacySettingsAppearWhereConsentRulesApplyAndOpenTheDialog) {
  SignInFirst();
  OpenMenu();
  EXPECT_FALSE(IsShown("PrivacySettingsButton")) << "no advertising service: nothing to set";

  services::AdvertisingConfig config;
  config.Region = services::ConsentRegion::Gdpr;
  services::AdvertisingService advertising(config, folder / "AdvertisingConsent.json", queue);
  advertising.Initialize();
  for (int i = 0; i < 2000 && !advertising.IsInitialized(); ++i) {
    queue.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(advertising.IsInitialized());
  SetMainMenuOutsideServices({&advertising, nullptr});
  engine::Engine::Instance().LoadScene(SceneNames::MainMenu);
  RunSeconds(0.7);
  ASSERT_TRUE(IsShown("PrivacySettingsButton"));
  Tap("PrivacySettingsButton");
  ASSERT_TRUE(IsShown("ConsentDialogScreen"));
  EXPECT_EQ(TextOf("ConsentDialogChoiceText"), "Your choice: not answered yet");
  Tap("ConsentDialogDenyButton");
  EXPECT_FALSE(IsShown("ConsentDialogScreen"));
  EXPECT_EQ(advertising.Choice(), services::ConsentChoice::Denied);
  advertising.WaitForPendingWrites();
  engine::Engine::Instance().Reset();  // the dialog unplugs before the service goes
}

TEST_F(MainMenuRecordsTest, ReturningFromAGameShowsTheNewRecords) {
  SignInFirst();
  OpenMenu();
  Tap("TenPinGameButton");
  Tap("TenPinGameSinglePlayerButton");
  RunSeconds(0.4);
  ASSERT_EQ(loadedGames, std::vector<std::string>{SceneNames::TenPin});
  // The game updates the records in place and goes back to the menu.
  GameManager& gm = GameManager::Instance();
  gm.GameStatistic().TenPinGameTodaysBestScore = 231;
  gm.GameStatistic().TenPinGameTodaysBestScoreDate = Today;
  gm.GameStatistic().TenPinGameAllTimeBestScore = 231;
  gm.ShowMainMenu();
  RunSeconds(0.7);
  MainMenuSceneManager& menu = Menu();
  EXPECT_EQ(gm.ActiveSceneManager, &menu);
  EXPECT_EQ(TextOf("TenPinGameTodaysBestScoreValueText"), "231");
  EXPECT_EQ(TextOf("TenPinGameAllTimeBestScoreValueText"), "231");
  EXPECT_EQ(std::vector<std::string>{"MainPage"}, ShownPages()) << "each load starts on the main page";
}
