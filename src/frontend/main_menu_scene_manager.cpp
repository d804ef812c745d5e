#include "frontend/main_menu_scene_manager.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/audio/audio.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "engine/url_opener.h"
#include "online/online_versus_lobby.h"
#include "online/online_versus_session.h"
#include "frontend/main_menu_widgets.h"
#include "engine/input/text_input.h"
#include "records/daily_event_rules.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records/game_statistic.h"
#include "services/advertising_service.h"
#include "services/games_service.h"
#include "session/game_manager.h"

namespace {

void Show(engine::GameObject* object, bool isShown) {
  if (object != nullptr) object->SetActive(isShown);
}

bool IsShown(const engine::GameObject* object) { return object != nullptr && object->IsActiveSelf(); }

// Online play is switched off in this build's settings.
constexpr const char* OnlineVersusSwitchedOffText =
    "This version has no online service to connect to. Try the computer opponents or today's daily events.";

void SetText(engine::TextWidget* text, std::string value) {
  if (text != nullptr) text->Text = std::move(value);
}

// Today's best of a game: the score when it was set today, else "-".
std::string TodaysScoreText(int score, const engine::Date& date, const engine::Date& today) {
  return date == today ? std::to_string(score) : "-";
}

std::string BestScoreText(int score) { return score > 0 ? std::to_string(score) : "-"; }

std::string StagesClearedText(int cleared, int count) { return std::to_string(cleared) + "/" + std::to_string(count); }

void ShowDailyEventState(engine::Button* button, engine::TextWidget* statusText, const DailyEventState& state) {
  if (button != nullptr) button->Interactable = state.IsEntryAllowed;
  SetText(statusText, state.StatusText);
}

}  // namespace

MainMenuSceneManager::MainMenuSceneManager(engine::Scene& scene_)
    : engine::GameObject("MainMenuSceneManager"), scene(scene_) {
  GameManager::Instance().ActiveSceneManager = this;
}

MainMenuSceneManager::~MainMenuSceneManager() {
  for (OnlineVersusLobby* lobby : subscribedLobbies) lobby->Unsubscribe(this);
  if (GameManager::HasInstance() && GameManager::Instance().ActiveSceneManager == this) {
    GameManager::Instance().ActiveSceneManager = nullptr;
  }
}

void MainMenuSceneManager::Start() {
  // The online session tells this menu what happened while it is the scene shown: the one the
  // pages use and the game manager's (the same one in the game; a test may give the pages another).
  for (OnlineVersusLobby* lobby : {OnlineVersus, static_cast<OnlineVersusLobby*>(GameManager::Instance().OnlineVersus)}) {
    if (lobby == nullptr || std::find(subscribedLobbies.begin(), subscribedLobbies.end(), lobby) != subscribedLobbies.end()) continue;
    lobby->Subscribe(this);
    subscribedLobbies.push_back(lobby);
  }
  // 1. Black at first.
  if (BlackOverlay != nullptr) {
    BlackOverlay->Alpha = 1;
    BlackOverlay->SetActive(true);
  }
  // 2. The consent settings only where the consent rules apply.
  Show(MainPagePrivacySettingsButton, AdvertisingService != nullptr && AdvertisingService->IsConsentRequired());
  // 3.
  Show(MainPageAndroidAppVersionText, true);
  Show(MainPageIOSAppVersionText, false);
  // Saves that cannot be written must not surprise the player later.
  if (MainPageSaveWarningText != nullptr && !engine::Storage::IsDataFolderWritable()) {
    MainPageSaveWarningText->Text =
        "Progress cannot be saved: " + engine::Storage::DataFolder().string() + " cannot be written.";
    Show(MainPageSaveWarningText, true);
  }
  // 4 to 6.
  FillRecordTexts();
  FillCustomizePages();
  shotTrackingSetting = ShotTrackingSetting::Load(engine::Storage::DataFolder());
  ShowShotTrackingUnits();
  FillDailyEvents();
  OfferSavedGame();
  // 7.
  scene.StartSequence(StartSequence());
}

void MainMenuSceneManager::FillRecordTexts() {
  const GameStatistic& s = GameManager::Instance().GameStatistic();
  const engine::Date today = engine::Clock::Today();
  SetText(TenPinGameTodaysBestScoreValueText,
          TodaysScoreText(s.TenPinGameTodaysBestScore, s.TenPinGameTodaysBestScoreDate, today));
  SetText(TenPinGameAllTimeBestScoreValueText, BestScoreText(s.TenPinGameAllTimeBestScore));
  SetText(TenPinGamePerfectGamesValueText, std::to_string(s.TenPinGamePerfectGameCount));
  SetText(HundredPinGameTodaysBestScoreValueText,
          TodaysScoreText(s.HundredPinGameTodaysBestScore, s.HundredPinGameTodaysBestScoreDate, today));
  SetText(HundredPinGameAllTimeBestScoreValueText, BestScoreText(s.HundredPinGameAllTimeBestScore));
  SetText(HundredPinGamePerfectGamesValueText, std::to_string(s.HundredPinGamePerfectGameCount));
  SetText(TenPinGameOnlineVersusWinCountValueText, std::to_string(s.TenPinGameOnlineVersusWinCount));
  SetText(TenPinGameVersusAIAmateurWinCountValueText, std::to_string(s.TenPinGameVersusAIAmateurWinCount));
  SetText(TenPinGameVersusAIProfessionalWinCountValueText, std::to_string(s.TenPinGameVersusAIProfessionalWinCount));
  SetText(TenPinGameVersusAIWorldClassWinCountValueText, std::to_string(s.TenPinGameVersusAIWorldClassWinCount));
  SetText(TenPinGameDailyTournamentMatchWinCountValueText, std::to_string(s.TenPinGameDailyTournamentMatchWinCount));
  SetText(TenPinGameDailyTournamentTitleWinCountValueText, std::to_string(s.TenPinGameDailyTournamentTitleWinCount));
  SetText(TenPinGameDailySeriesTodaysSeriesScoreValueText,
          TodaysScoreText(s.TenPinGameDailySeriesTodaysScore, s.TenPinGameDailySeriesTodaysScoreDate, today));
  SetText(TenPinGameDailySeriesAllTimeBestSeriesScoreValueText,
          std::to_string(s.TenPinGameDailySeriesAllTimeBestScore));
  SetText(HundredPinGameDailySeriesTodaysSeriesScoreValueText,
          TodaysScoreText(s.HundredPinGameDailySeriesTodaysScore, s.HundredPinGameDailySeriesTodaysScoreDate, today));
  SetText(HundredPinGameDailySeriesAllTimeBestSeriesScoreValueText,
          std::to_string(s.HundredPinGameDailySeriesAllTimeBestScore));
  SetText(AngryBowlStagesClearedValueText,
          StagesClearedText(s.AngryBowlStagesCleared, GameStatistic::AngryBowlStageCount));
  SetText(SplitsChallengeStagesClearedValueText,
          StagesClearedText(s.SplitsChallengeStagesCleared, GameStatistic::SplitsChallengeStageCount));
  ShowSignInState();
}

void MainMenuSceneManager::ShowSignInState() {
  // The tip goes as soon as the player is signed in, whichever page did it.
  Show(TenPinGamePageOnlineVersusSignInTipText, !services::GamesService::Instance().IsSignedIn());
}

void MainMenuSceneManager::FillDailyEvents() {
  GameManager& gm = GameManager::Instance();
  auto oilPatternText = [&gm](int index) -> std::string {
    if (index < 0 || index >= static_cast<int>(gm.OilMaps.size())) return "";
    return "[" + gm.OilMaps[static_cast<std::size_t>(index)]->FakeName + " Oil Pattern]";
  };
  SetText(TenPinGameDailyTournamentOilPatternText, oilPatternText(gm.DailyTournamentStatus().OilPatternIndex()));
  SetText(TenPinGameDailySeriesOilPatternText, oilPatternText(gm.TenPinGameDailySeriesStatus().OilPatternIndex()));
  ShowDailyEventState(TenPinGameDailyTournamenButton, TenPinGameDailyTournamentStatusText,
                      ApplyDayRules(gm.DailyTournamentStatus()));
  ShowDailyEventState(TenPinGameDailySeriesButton, TenPinGameDailySeriesStatusText,
                      ApplyDayRules(gm.TenPinGameDailySeriesStatus()));
  ShowDailyEventState(HundredPinGameDailySeriesButton, HundredPinGameDailySeriesStatusText,
                      ApplyDayRules(gm.HundredPinGameDailySeriesStatus()));
}

engine::Sequence MainMenuSceneManager::StartSequence() {
  if (BlackOverlayAnimator != nullptr) BlackOverlayAnimator->SetTrigger("FadeOut");
  co_await engine::WaitSeconds{FadeOutSeconds};
  // A game chosen meanwhile keeps the overlay for its own fade.
  if (isStartingGame) co_return;
  Show(BlackOverlay, false);
  // Offered, not forced: a player who said "Not Now" is not asked again on every return here;
  // the achievements, leaderboards and online buttons still ask.
  services::IGamesService& games = services::GamesService::Instance();
  if (!games.IsSignedIn()) games.OfferSignIn(nullptr);
}

void MainMenuSceneManager::ShowPage(engine::GameObject* hide, engine::GameObject* show) {
  Show(hide, false);
  Show(show, true);
}

// ---- navigation ----

void MainMenuSceneManager::OnTenPinGameButtonClicked() { ShowPage(MainPage, TenPinGamePage); }
void MainMenuSceneManager::OnHundredPinGameButtonClicked() { ShowPage(MainPage, HundredPinGamePage); }
void MainMenuSceneManager::OnMiniGamesButtonClicked() { ShowPage(MainPage, MiniGamesPage); }
void MainMenuSceneManager::OnCustomizeButtonClicked() { ShowPage(MainPage, CustomizePage); }
void MainMenuSceneManager::OnTenPinGamePageVersusAIButtonClicked() { ShowPage(TenPinGamePage, TenPinGameVersusAIPage); }
void MainMenuSceneManager::OnTenPinGamePageDailyEventsButtonClicked() {
  ShowPage(TenPinGamePage, TenPinGameDailyEventsPage);
}
void MainMenuSceneManager::OnTenPinGamePageBackButtonClicked() { ShowPage(TenPinGamePage, MainPage); }
void MainMenuSceneManager::OnTenPinGameVersusAIPageBackButtonClicked() {
  ShowPage(TenPinGameVersusAIPage, TenPinGamePage);
}
void MainMenuSceneManager::OnTenPinGameDailyEventsPageBackButtonClicked() {
  ShowPage(TenPinGameDailyEventsPage, TenPinGamePage);
}
void MainMenuSceneManager::OnHundredPinGamePageBackButtonClicked() { ShowPage(HundredPinGamePage, MainPage); }
void MainMenuSceneManager::OnBackPressed() {
  // The text entry box takes its own Escape.
  if (engine::TextInput::IsActive()) return;
  if (IsShown(RateThisGameConfirmationPage)) {
    OnRateThisGameConfirmationPageCancelButtonClicked();
    return;
  }
  if (IsShown(ContinueGamePanel)) {
    Show(ContinueGamePanel, false);
    return;
  }
  struct PageBack {
    engine::GameObject* Page;
    void (MainMenuSceneManager::*Back)();
  };
  const PageBack pages[] = {
      {TenPinGameVersusAIPage, &MainMenuSceneManager::OnTenPinGameVersusAIPageBackButtonClicked},
      {TenPinGameDailyEventsPage, &MainMenuSceneManager::OnTenPinGameDailyEventsPageBackButtonClicked},
      {TenPinGameOnlineVersusWaitingPage, &MainMenuSceneManager::OnTenPinGameOnlineVersusWaitingPageBackButtonClicked},
      {TenPinGameOnlineVersusModePage, &MainMenuSceneManager::OnTenPinGameOnlineVersusModePageBackButtonClicked},
      {TenPinGameOnlineVersusPublicMatchWaitingPage,
       &MainMenuSceneManager::OnTenPinGameOnlineVersusPublicMatchWaitingPageBackButtonClicked},
      {TenPinGameOnlineVersusPrivateMatchPage, &MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageBackButtonClicked},
      {TenPinGameOnlineVersusPrivateMatchWaitingPage,
       &MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchWaitingPageBackButtonClicked},
      {TenPinGameOnlineVersusUnavailablePage, &MainMenuSceneManager::OnTenPinGameOnlineVersusUnavailablePageBackButtonClicked},
      {TenPinGameOnlineVersusNetworkHostPage, &MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkHostPageBackButtonClicked},
      {TenPinGameOnlineVersusNetworkListPage, &MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkListPageBackButtonClicked},
      {TenPinGameOnlineVersusNetworkConfirmPage,
       &MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkConfirmPageBackButtonClicked},
      {TenPinGameOnlineVersusNetworkFailedPage, &MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkFailedPageBackButtonClicked},
      {TenPinGamePage, &MainMenuSceneManager::OnTenPinGamePageBackButtonClicked},
      {HundredPinGamePage, &MainMenuSceneManager::OnHundredPinGamePageBackButtonClicked},
      {MiniGamesPage, &MainMenuSceneManager::OnMiniGamesPageBackButtonClicked},
      {CustomizeBallPage, &MainMenuSceneManager::OnCustomizeBallPageBackButtonClicked},
      {CustomizePinsPage, &MainMenuSceneManager::OnCustomizePinsPageBackButtonClicked},
      {CustomizeTenPinAlleyPage, &MainMenuSceneManager::OnCustomizeTenPinAlleyPageBackButtonClicked},
      {CustomizeHundredPinAlleyPage, &MainMenuSceneManager::OnCustomizeHundredPinAlleyPageBackButtonClicked},
      {CustomizeSoundsPage, &MainMenuSceneManager::OnCustomizeSoundsPageBackButtonClicked},
      {CustomizeShotTrackingPage, &MainMenuSceneManager::OnCustomizeShotTrackingPageBackButtonClicked},
      {CustomizeBowlerPage, &MainMenuSceneManager::OnCustomizeBowlerPageBackButtonClicked},
      {CustomizeOnlineServicePage, &MainMenuSceneManager::OnCustomizeOnlineServicePageBackButtonClicked},
      {ShotStatisticsPage, &MainMenuSceneManager::OnShotStatisticsPageBackButtonClicked},
      {ShotPicturePage, &MainMenuSceneManager::OnShotPicturePageBackButtonClicked},
      {CustomizePage, &MainMenuSceneManager::OnCustomizePageBackButtonClicked},
  };
  for (const PageBack& page : pages) {
    if (IsShown(page.Page)) {
      (this->*page.Back)();
      return;
    }
  }
}

void MainMenuSceneManager::OnMiniGamesPageBackButtonClicked() { ShowPage(MiniGamesPage, MainPage); }

void MainMenuSceneManager::OnTenPinGameOnlineVersusWaitingPageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusWaitingPage, TenPinGamePage);
  if (OnlineVersus != nullptr) OnlineVersus->DisconnectOnlineVersusMasterServer();
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusModePageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusModePage, TenPinGamePage);
  if (OnlineVersus != nullptr) OnlineVersus->DisconnectOnlineVersusMasterServer();
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusModePagePublicMatchButtonClicked() {
  SetText(TenPinGameOnlineVersusModePageStatusText, "");
  ShowPage(TenPinGameOnlineVersusModePage, TenPinGameOnlineVersusPublicMatchWaitingPage);
  if (OnlineVersus != nullptr) OnlineVersus->ConnectOnlineVersusPublicRoom();
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusModePagePrivateMatchButtonClicked() {
  SetText(TenPinGameOnlineVersusModePageStatusText, "");
  Show(TenPinGameOnlineVersusModePage, false);
  ShowTenPinGameOnlineVersusPrivateMatchPage();
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusPublicMatchWaitingPageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusPublicMatchWaitingPage, TenPinGameOnlineVersusModePage);
  if (OnlineVersus != nullptr) OnlineVersus->DisconnectOnlineVerusRoom();
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusPrivateMatchPage, TenPinGameOnlineVersusModePage);
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchWaitingPageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusPrivateMatchWaitingPage, TenPinGameOnlineVersusModePage);
  if (OnlineVersus != nullptr) OnlineVersus->DisconnectOnlineVerusRoom();
}
void MainMenuSceneManager::OnTenPinGameOnlineVersusUnavailablePageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusUnavailablePage, TenPinGamePage);
}

// ---- starting games ----

bool MainMenuSceneManager::BeginStartGame() {
  if (isStartingGame) {
    engine::LogInfo("A game is already starting; the second choice is ignored.");
    return false;
  }
  isStartingGame = true;
  return true;
}

engine::Sequence MainMenuSceneManager::StartGameSequence(std::string title, std::function<void()> startOperation) {
  if (BlackOverlay != nullptr) {
    BlackOverlay->Alpha = 0;
    BlackOverlay->SetActive(true);
  }
  if (BlackOverlayTitleText != nullptr) {
    BlackOverlayTitleText->Text = std::move(title);
    BlackOverlayTitleText->SetActive(true);
  }
  if (BlackOverlayAnimator != nullptr) BlackOverlayAnimator->SetTrigger("FadeIn");
  co_await engine::WaitSeconds{FadeInSeconds};
  startOperation();
}

engine::Sequence MainMenuSceneManager::StartTenPinSinglePlayerGameSequence() {
  return StartGameSequence("Ten-Pin Bowling", [] { GameManager::Instance().StartTenPinSinglePlayerGame(); });
}
engine::Sequence MainMenuSceneManager::StartTenPinVersusAIGameSequence(AIDifficulty difficulty) {
  return StartGameSequence("Ten-Pin Bowling", [difficulty] { GameManager::Instance().StartTenPinVersusAIGame(difficulty); });
}
engine::Sequence MainMenuSceneManager::StartTenPinDailyTournamentSequence() {
  return StartGameSequence("Daily Tournament", [] { GameManager::Instance().StartTenPinDailyTournamentGame(); });
}
engine::Sequence MainMenuSceneManager::StartTenPinDailySeriesSequence() {
  return StartGameSequence("Daily Series", [] { GameManager::Instance().StartTenPinDailySeriesGame(); });
}
engine::Sequence MainMenuSceneManager::StartHundredPinSinglePlayerGameSequence() {
  return StartGameSequence("Hundred-Pin Bowling", [] { GameManager::Instance().StartHundredPinSinglePlayerGame(); });
}
engine::Sequence MainMenuSceneManager::StartHundredPinDailySeriesSequence() {
  return StartGameSequence("Daily Series", [] { GameManager::Instance().StartHundredPinDailySeriesGame(); });
}
engine::Sequence MainMenuSceneManager::StartAngryBowlGameSequence() {
  return StartGameSequence("Angry Bowl", [] { GameManager::Instance().StartAngryBowlGame(); });
}
engine::Sequence MainMenuSceneManager::StartSplitsChallengeGameSequence() {
  return StartGameSequence("Splits Challenge", [] { GameManager::Instance().StartSplitsChallengeGame(); });
}
engine::Sequence MainMenuSceneManager::OnStartTenPinOnlineVersusGameSequence() {
  return StartGameSequence("Online Versus", [] { GameManager::Instance().StartTenPinOnlineVersusGame(); });
}

void MainMenuSceneManager::OnTenPinGamePageSinglePlayerButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartTenPinSinglePlayerGameSequence());
}
void MainMenuSceneManager::OnTenPinGameVersusAIPageAmateurButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartTenPinVersusAIGameSequence(AIDifficulty::Amateur));
}
void MainMenuSceneManager::OnTenPinGameVersusAIPageProfessionalButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartTenPinVersusAIGameSequence(AIDifficulty::Professional));
}
void MainMenuSceneManager::OnTenPinGameVersusAIPageWorldClassButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartTenPinVersusAIGameSequence(AIDifficulty::WorldClass));
}
void MainMenuSceneManager::OnTenPinGameDailyEventsPageDailyTournamentButtonClicked() {
  if (!BeginStartGame()) return;
  EnterDailyEvent(GameManager::Instance().DailyTournamentStatus());
  scene.StartSequence(StartTenPinDailyTournamentSequence());
}
void MainMenuSceneManager::OnTenPinGameDailyEventsPageDailySeriesButtonClicked() {
  if (!BeginStartGame()) return;
  EnterDailyEvent(GameManager::Instance().TenPinGameDailySeriesStatus());
  scene.StartSequence(StartTenPinDailySeriesSequence());
}
void MainMenuSceneManager::OnHundredPinGamePageDailySeriesButtonClicked() {
  if (!BeginStartGame()) return;
  EnterDailyEvent(GameManager::Instance().HundredPinGameDailySeriesStatus());
  scene.StartSequence(StartHundredPinDailySeriesSequence());
}
void MainMenuSceneManager::OnHundredPinGamePageSinglePlayerButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartHundredPinSinglePlayerGameSequence());
}
// The mini-games are not in this version yet: the buttons say so rather than open an empty scene.
void MainMenuSceneManager::OnAngryBowlButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartAngryBowlGameSequence());
}
void MainMenuSceneManager::OnSplitsChallengeButtonClicked() {
  if (BeginStartGame()) scene.StartSequence(StartSplitsChallengeGameSequence());
}

// ---- services ----

void MainMenuSceneManager::OnRateThisGameButtonClicked() {
  // A phone opens its own store; on a desktop the player is told first where the button leads.
  const std::string platform = SDL_GetPlatform();
  if (platform == "Android" || platform == "iOS" || RateThisGameConfirmationPage == nullptr) {
    engine::UrlOpener::Open(StoreUrl);
    return;
  }
  SetText(RateThisGameConfirmationPageAddressText, StoreUrl);
  Show(RateThisGameConfirmationPage, true);
}

void MainMenuSceneManager::OnRateThisGameConfirmationPageOpenButtonClicked() {
  Show(RateThisGameConfirmationPage, false);
  engine::UrlOpener::Open(StoreUrl);
}

void MainMenuSceneManager::OnRateThisGameConfirmationPageCancelButtonClicked() {
  Show(RateThisGameConfirmationPage, false);
}

void MainMenuSceneManager::OnPrivacyPolicyButtonClicked() { engine::UrlOpener::Open(PrivacyPolicyUrl); }

void MainMenuSceneManager::OnPrivacySettingsButtonClicked() {
  if (AdvertisingService != nullptr) AdvertisingService->ShowConsentDialog(nullptr);
}

void MainMenuSceneManager::OnAchievementsButtonClicked() {
  services::IGamesService& games = services::GamesService::Instance();
  if (games.IsSignedIn()) {
    games.ShowAchievementsUI();
  } else {
    games.SignIn(nullptr);
  }
}

void MainMenuSceneManager::OnLeaderboardsButtonClicked() {
  services::IGamesService& games = services::GamesService::Instance();
  if (games.IsSignedIn()) {
    games.ShowLeaderboardUI();
  } else {
    games.SignIn(nullptr);
  }
}

// ---- online versus ----

void MainMenuSceneManager::OnTenPinGamePageOnlineVersusButtonClicked() {
  services::IGamesService& games = services::GamesService::Instance();
  if (!games.IsSignedIn()) {
    // The player presses the button again once signed in.
    games.SignIn(nullptr);
    return;
  }
  if (OnlineVersus == nullptr) {
    SetText(TenPinGameOnlineVersusUnavailablePageMessageText, OnlineVersusSwitchedOffText);
    ShowPage(TenPinGamePage, TenPinGameOnlineVersusUnavailablePage);
    return;
  }
  SetText(TenPinGameOnlineVersusModePageStatusText, "");
  Show(TenPinGamePage, false);
  OnlineVersus->ConnectOnlineVersusMasterServer();
  Show(OnlineVersus->IsConnectedAndReady() ? TenPinGameOnlineVersusModePage : TenPinGameOnlineVersusWaitingPage, true);
}

void MainMenuSceneManager::OnConnectedToOnlineVersusMasterServer() {
  if (IsShown(TenPinGameOnlineVersusWaitingPage)) {
    ShowPage(TenPinGameOnlineVersusWaitingPage, TenPinGameOnlineVersusModePage);
  }
}

void MainMenuSceneManager::OnOnlineVersusServiceUnreachable(const std::string& cause) {
  for (engine::GameObject* page : {TenPinGameOnlineVersusWaitingPage, TenPinGameOnlineVersusModePage,
                                   TenPinGameOnlineVersusPublicMatchWaitingPage,
                                   TenPinGameOnlineVersusPrivateMatchWaitingPage}) {
    if (!IsShown(page)) continue;
    SetText(TenPinGameOnlineVersusUnavailablePageMessageText, cause);
    ShowPage(page, TenPinGameOnlineVersusUnavailablePage);
  }
}

void MainMenuSceneManager::ShowTenPinGameOnlineVersusPrivateMatchPage() {
  Show(TenPinGameOnlineVersusPrivateMatchPage, true);
  roomName.clear();
  isRoomNameLimitShown = false;
  ShowRoomNameState();
}

namespace {

// A long room name as a box shows it: its last characters after an ellipsis.
std::string RoomNameTail(const std::string& name, std::size_t shown) {
  if (name.size() <= shown) return name;
  return "\xE2\x80\xA6" + name.substr(name.size() - (shown - 1));
}

}  // namespace

void MainMenuSceneManager::ShowRoomNameState() {
  SetText(TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText, RoomNameTail(roomName, RoomNameCharactersShown));
  Show(TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText, roomName.empty());
  if (TenPinGameOnlineVersusPrivateMatchPageRoomNameCaptionText != nullptr) {
    // The caption tells the limit when a key would pass it, and counts the characters of a
    // name too long to be seen whole.
    engine::TextWidget& caption = *TenPinGameOnlineVersusPrivateMatchPageRoomNameCaptionText;
    const std::string limit = std::to_string(MaxRoomNameLength);
    caption.Text = isRoomNameLimitShown ? "A room name holds at most " + limit + " characters"
                   : roomName.size() > RoomNameCharactersShown
                       ? "Room name (" + std::to_string(roomName.size()) + " of " + limit + " characters)"
                       : "Room name";
    caption.Color = isRoomNameLimitShown ? menu_style::Gold : menu_style::Muted;
  }
  if (TenPinGameOnlineVersusPrivateMatchPageConfirmButton != nullptr) {
    TenPinGameOnlineVersusPrivateMatchPageConfirmButton->Interactable = !roomName.empty();
  }
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageCharacterButtonClicked(char character) {
  if (roomName.size() >= MaxRoomNameLength) {
    isRoomNameLimitShown = true;
  } else {
    roomName.push_back(character);
  }
  ShowRoomNameState();
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageBackspaceButtonClicked() {
  if (roomName.empty()) return;
  roomName.pop_back();
  isRoomNameLimitShown = false;
  ShowRoomNameState();
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageConfirmButtonClicked() {
  if (roomName.empty()) return;
  ShowPage(TenPinGameOnlineVersusPrivateMatchPage, TenPinGameOnlineVersusPrivateMatchWaitingPage);
  SetText(TenPinGameOnlineVersusPrivateMatchWaitingPageRoomNameText, RoomNameTail(roomName, RoomNameCharactersShown));
  if (OnlineVersus != nullptr) OnlineVersus->ConnectOnlineVersusPrivateRoom(roomName);
}

void MainMenuSceneManager::OnJoinOnlineVersusPublicRoomFailed(const std::string& why) {
  if (IsShown(TenPinGameOnlineVersusPublicMatchWaitingPage)) {
    SetText(TenPinGameOnlineVersusModePageStatusText, why);
    ShowPage(TenPinGameOnlineVersusPublicMatchWaitingPage, TenPinGameOnlineVersusModePage);
  }
}

void MainMenuSceneManager::OnJoinOnlineVersusPrivateRoomFailed(const std::string& why) {
  if (IsShown(TenPinGameOnlineVersusNetworkConfirmPage) || IsShown(TenPinGameOnlineVersusNetworkHostPage)) {
    OnOnlineVersusNetworkMatchFailed(why.empty() ? "its room is full or closed" : why);
    return;
  }
  if (IsShown(TenPinGameOnlineVersusPrivateMatchWaitingPage)) {
    SetText(TenPinGameOnlineVersusModePageStatusText, why);
    ShowPage(TenPinGameOnlineVersusPrivateMatchWaitingPage, TenPinGameOnlineVersusModePage);
  }
}

void MainMenuSceneManager::OnStartTenPinOnlineVersusGame() {
  const std::string& chime = GameManager::Instance().OnlineVersusConnectedAudioClip;
  if (!chime.empty()) {
    engine::AudioClip clip = engine::Audio::LoadClip(chime);
    engine::OneShotAudioSource().PlayOneShot(&clip, 1.0f);
  }
  if (BeginStartGame()) scene.StartSequence(OnStartTenPinOnlineVersusGameSequence());
}
