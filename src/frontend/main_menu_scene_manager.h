// The main menu scene's controller: where every game starts and where the player sees the
// records. It shows one page at a time (main, ten-pin with its versus-computer, online and
// daily-event pages, hundred-pin, mini-games, and the customise pages), fills the record texts
// and the daily events' states each time the menu opens, fades in from black, asks the games
// service to sign the player in, and fades to black before asking the game manager for a game.
//
// The fields under "scene values" are set by the scene builder before Start() and only read
// here; a null one is skipped wherever it is used.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/sequence.h"
#include "frontend/bowling_pictures.h"
#include "online/online_versus_lobby.h"
#include "records/game_in_progress.h"
#include "records/shot_tracking_setting.h"
#include "rules/game_types.h"
#include "server/limits.h"
#include "services/lan_discovery.h"
#include "session/scene_manager.h"

namespace engine {
class Button;
class CanvasGroup;
class FadeAnimator;
class ImageWidget;
class MeshRenderer;
class Scene;
class TextWidget;
class Toggle;
}  // namespace engine
namespace services {
class AdvertisingService;
}
class CustomizeOilPatternView;
class TextEntryBox;
class OnlineVersusNetworkLobby;

class MainMenuSceneManager : public engine::GameObject, public SceneManager, public OnlineVersusLobbyEvents {
 public:
  // The longest room name the keypad builds: the longest the room service takes.
  static constexpr std::size_t MaxRoomNameLength = rooms::DefaultMaxRoomNameBytes;
  // The box shows the end of a longer name, where the player is typing.
  static constexpr std::size_t RoomNameCharactersShown = 20;
  static constexpr float FadeOutSeconds = 0.5f;
  static constexpr float FadeInSeconds = 0.25f;

  explicit MainMenuSceneManager(engine::Scene& scene);
  ~MainMenuSceneManager() override;
  SceneManagerKind Kind() const override { return SceneManagerKind::MainMenu; }

  // The start-up: overlay, privacy button, version texts, record texts, customise pages, daily
  // events, then the StartSequence. The scene builder calls it once the scene values are set.
  void Start();
  // Keeps each 3-D preview shown exactly while its page is.
  void OnFrame(float deltaTime) override;

  // ---- scene values: pages ----
  engine::GameObject* MainPage = nullptr;
  engine::GameObject* TenPinGamePage = nullptr;
  engine::GameObject* TenPinGameVersusAIPage = nullptr;
  engine::GameObject* TenPinGameOnlineVersusWaitingPage = nullptr;
  engine::GameObject* TenPinGameOnlineVersusModePage = nullptr;
  engine::GameObject* TenPinGameOnlineVersusPublicMatchWaitingPage = nullptr;
  engine::GameObject* TenPinGameOnlineVersusPrivateMatchPage = nullptr;
  engine::GameObject* TenPinGameOnlineVersusPrivateMatchWaitingPage = nullptr;
  // Shown in place of the online pages while nothing provides online play.
  engine::GameObject* TenPinGameOnlineVersusUnavailablePage = nullptr;
  engine::GameObject* TenPinGameDailyEventsPage = nullptr;
  engine::GameObject* HundredPinGamePage = nullptr;
  engine::GameObject* MiniGamesPage = nullptr;
  engine::GameObject* CustomizePage = nullptr;
  engine::GameObject* CustomizeBallPage = nullptr;
  engine::GameObject* CustomizePinsPage = nullptr;
  engine::GameObject* CustomizeTenPinAlleyPage = nullptr;
  engine::GameObject* CustomizeHundredPinAlleyPage = nullptr;
  engine::GameObject* CustomizeSoundsPage = nullptr;
  // The shot tracking settings (units and the card after every ball) and the player's tracked
  // balls' averages; both optional.
  engine::GameObject* CustomizeShotTrackingPage = nullptr;
  // Where online play connects: a pasted invite, checked and saved, or this game's own server.
  engine::GameObject* CustomizeOnlineServicePage = nullptr;
  engine::TextWidget* CustomizeOnlineServicePageCurrentText = nullptr;
  TextEntryBox* CustomizeOnlineServicePageInviteBox = nullptr;
  engine::TextWidget* CustomizeOnlineServicePageStatusText = nullptr;
  engine::GameObject* ShotStatisticsPage = nullptr;

  // ---- scene values: main menu ----
  engine::TextWidget* TenPinGameOnlineVersusPrivateMatchPageRoomNameCaptionText = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText = nullptr;
  engine::GameObject* TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText = nullptr;
  engine::Button* TenPinGameOnlineVersusPrivateMatchPageConfirmButton = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusPrivateMatchWaitingPageRoomNameText = nullptr;
  engine::GameObject* MainPagePrivacySettingsButton = nullptr;
  engine::GameObject* MainPageAndroidAppVersionText = nullptr;
  engine::GameObject* MainPageIOSAppVersionText = nullptr;
  engine::GameObject* TenPinGamePageOnlineVersusSignInTipText = nullptr;
  // The online pages' one-line reasons (optional): why online play cannot start, and why the
  // last join was refused.
  engine::TextWidget* TenPinGameOnlineVersusUnavailablePageMessageText = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusModePageStatusText = nullptr;
  // One line over the main page when saves cannot be written; optional.
  engine::TextWidget* MainPageSaveWarningText = nullptr;
  // Says that a mini-game is not in this version yet; optional.
  // Before the store page opens on a desktop: where it goes, with Open and Cancel; optional.
  engine::GameObject* RateThisGameConfirmationPage = nullptr;
  // The offer to carry on the game left unfinished, over the main page while one is saved.
  engine::GameObject* ContinueGamePanel = nullptr;
  engine::TextWidget* ContinueGamePanelButtonText = nullptr;
  engine::TextWidget* ContinueGamePanelDetailText = nullptr;
  engine::TextWidget* RateThisGameConfirmationPageAddressText = nullptr;

  engine::TextWidget* TenPinGameTodaysBestScoreValueText = nullptr;
  engine::TextWidget* TenPinGameAllTimeBestScoreValueText = nullptr;
  engine::TextWidget* TenPinGamePerfectGamesValueText = nullptr;
  engine::TextWidget* HundredPinGameTodaysBestScoreValueText = nullptr;
  engine::TextWidget* HundredPinGameAllTimeBestScoreValueText = nullptr;
  engine::TextWidget* HundredPinGamePerfectGamesValueText = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusWinCountValueText = nullptr;
  engine::TextWidget* TenPinGameVersusAIAmateurWinCountValueText = nullptr;
  engine::TextWidget* TenPinGameVersusAIProfessionalWinCountValueText = nullptr;
  engine::TextWidget* TenPinGameVersusAIWorldClassWinCountValueText = nullptr;
  engine::TextWidget* TenPinGameDailyTournamentMatchWinCountValueText = nullptr;
  engine::TextWidget* TenPinGameDailyTournamentTitleWinCountValueText = nullptr;
  engine::TextWidget* TenPinGameDailySeriesTodaysSeriesScoreValueText = nullptr;
  engine::TextWidget* TenPinGameDailySeriesAllTimeBestSeriesScoreValueText = nullptr;
  engine::TextWidget* HundredPinGameDailySeriesTodaysSeriesScoreValueText = nullptr;
  engine::TextWidget* HundredPinGameDailySeriesAllTimeBestSeriesScoreValueText = nullptr;
  engine::TextWidget* AngryBowlStagesClearedValueText = nullptr;
  engine::TextWidget* SplitsChallengeStagesClearedValueText = nullptr;

  engine::TextWidget* TenPinGameDailyTournamentOilPatternText = nullptr;
  engine::TextWidget* TenPinGameDailySeriesOilPatternText = nullptr;
  engine::TextWidget* TenPinGameDailyTournamentStatusText = nullptr;
  engine::TextWidget* TenPinGameDailySeriesStatusText = nullptr;
  engine::TextWidget* HundredPinGameDailySeriesStatusText = nullptr;
  engine::Button* TenPinGameDailyTournamenButton = nullptr;
  engine::Button* TenPinGameDailySeriesButton = nullptr;
  engine::Button* HundredPinGameDailySeriesButton = nullptr;

  // Full-screen black: "FadeIn" darkens to black, "FadeOut" clears from black.
  engine::CanvasGroup* BlackOverlay = nullptr;
  engine::FadeAnimator* BlackOverlayAnimator = nullptr;
  engine::TextWidget* BlackOverlayTitleText = nullptr;  // optional: the game being started

  // ---- scene values: customise pages ----
  engine::Toggle* CustomizeSoundsPageEffectsToggle = nullptr;
  engine::Toggle* CustomizeSoundsPageCrowdsToggle = nullptr;
  engine::TextWidget* BallHookRatingValueText = nullptr;
  engine::MeshRenderer* BallRenderer = nullptr;
  engine::MeshRenderer* PinRenderer = nullptr;
  // The objects holding the previews, shown exactly while their page is (may be the renderers).
  engine::GameObject* BallPreview = nullptr;
  engine::GameObject* PinPreview = nullptr;
  // The look's name under each preview ("Ocean Swirl").
  engine::TextWidget* BallAppearanceNameText = nullptr;
  engine::TextWidget* PinAppearanceNameText = nullptr;
  // One picture (a texture name) per alley look; their counts are the looks offered.
  std::vector<std::string> TenPinAlleyAppearanceScreenshots;
  std::vector<std::string> HundredPinAlleyAppearanceScreenshots;
  engine::ImageWidget* TenPinAlleyAppearanceImage = nullptr;
  engine::ImageWidget* HundredPinAlleyAppearanceImage = nullptr;
  engine::TextWidget* TenPinAlleyPreferredOilPatternValueText = nullptr;
  engine::TextWidget* TenPinAlleyVisualizeOilPatternValueText = nullptr;
  CustomizeOilPatternView* TenPinAlleyOilPatternView = nullptr;
  std::vector<engine::Button*> ChangeBallButtons;

  engine::TextWidget* CustomizeShotTrackingPageUnitsValueText = nullptr;
  engine::GameObject* CustomizeBowlerPage = nullptr;
  engine::TextWidget* CustomizeBowlerPageHandValueText = nullptr;
  engine::Toggle* CustomizeShotTrackingPageCardToggle = nullptr;
  engine::Toggle* CustomizeShotTrackingPagePreviewToggle = nullptr;

  // ---- scene values: shot statistics page ----
  // What the averages are of ("Your last 37 ten-pin balls at a full rack").
  engine::TextWidget* ShotStatisticsPageSummaryText = nullptr;
  // The table of averages, hidden while there is no tracked ball, and the line shown instead.
  engine::GameObject* ShotStatisticsPageTable = nullptr;
  engine::TextWidget* ShotStatisticsPageEmptyText = nullptr;
  // One column each: balls, entry angle, board at the pins, speed at release.
  std::array<engine::TextWidget*, 4> ShotStatisticsPageStrikeTexts{};
  std::array<engine::TextWidget*, 4> ShotStatisticsPageNonStrikeTexts{};
  // The three pictures of the player's bowling on the page (scores, pin end, entry angles), and
  // the page that shows one of them large when its tile is tapped.
  std::array<bowling_pictures::BowlingPicture*, 3> ShotStatisticsPagePictures{};
  engine::GameObject* ShotPicturePage = nullptr;
  engine::TextWidget* ShotPicturePageTitleText = nullptr;
  std::array<bowling_pictures::BowlingPicture*, 3> ShotPicturePagePictures{};

  // ---- scene values: configuration and services ----
  std::string StoreUrl;
  std::string PrivacyPolicyUrl;
  services::AdvertisingService* AdvertisingService = nullptr;  // null: no privacy settings offered
  OnlineVersusLobby* OnlineVersus = nullptr;                   // null: online play not available
  OnlineVersusNetworkLobby* NetworkLobby = nullptr;            // null: no play on the local network

  // ---- scene values: private matches on the local network (main_menu_network_pages.cpp) ----
  static constexpr std::size_t NetworkHostRows = 4;
  engine::GameObject* TenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButton = nullptr;
  engine::GameObject* TenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButton = nullptr;
  engine::GameObject* TenPinGameOnlineVersusNetworkHostPage = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkHostPageCodeText = nullptr;
  engine::GameObject* TenPinGameOnlineVersusNetworkListPage = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkListPageStatusText = nullptr;
  std::array<engine::Button*, NetworkHostRows> TenPinGameOnlineVersusNetworkListPageHostButtons{};
  std::array<engine::TextWidget*, NetworkHostRows> TenPinGameOnlineVersusNetworkListPageHostNameTexts{};
  std::array<engine::TextWidget*, NetworkHostRows> TenPinGameOnlineVersusNetworkListPageHostCodeTexts{};
  engine::GameObject* TenPinGameOnlineVersusNetworkConfirmPage = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkConfirmPageNameText = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkConfirmPageCodeText = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkConfirmPageMessageText = nullptr;
  engine::Button* TenPinGameOnlineVersusNetworkConfirmPageJoinButton = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkConfirmPageJoinButtonText = nullptr;
  engine::GameObject* TenPinGameOnlineVersusNetworkFailedPage = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkFailedPageHeadlineText = nullptr;
  engine::TextWidget* TenPinGameOnlineVersusNetworkFailedPageMessageText = nullptr;

  // ---- main menu handlers ----
  void OnTenPinGameButtonClicked();
  void OnHundredPinGameButtonClicked();
  void OnMiniGamesButtonClicked();
  void OnCustomizeButtonClicked();
  void OnTenPinGamePageVersusAIButtonClicked();
  void OnTenPinGamePageDailyEventsButtonClicked();
  void OnTenPinGamePageBackButtonClicked();
  void OnTenPinGameVersusAIPageBackButtonClicked();
  void OnTenPinGameDailyEventsPageBackButtonClicked();
  void OnHundredPinGamePageBackButtonClicked();
  void OnMiniGamesPageBackButtonClicked();
  void OnRateThisGameConfirmationPageOpenButtonClicked();
  void OnRateThisGameConfirmationPageCancelButtonClicked();
  // The saved game carries on, or is thrown away; the back key closes the offer and keeps it.
  void OnContinueGameButtonClicked();
  void OnDiscardGameButtonClicked();
  // Escape or a phone's back button: the shown page's back button.
  void OnBackPressed();
  // The sign-in tip shown exactly while the player is not signed in.
  void ShowSignInState();
  void OnTenPinGameOnlineVersusWaitingPageBackButtonClicked();
  void OnTenPinGameOnlineVersusModePageBackButtonClicked();
  void OnTenPinGameOnlineVersusModePagePublicMatchButtonClicked();
  void OnTenPinGameOnlineVersusModePagePrivateMatchButtonClicked();
  void OnTenPinGameOnlineVersusPublicMatchWaitingPageBackButtonClicked();
  void OnTenPinGameOnlineVersusPrivateMatchPageBackButtonClicked();
  void OnTenPinGameOnlineVersusPrivateMatchWaitingPageBackButtonClicked();
  void OnTenPinGameOnlineVersusUnavailablePageBackButtonClicked();

  void OnTenPinGamePageSinglePlayerButtonClicked();
  void OnTenPinGameVersusAIPageAmateurButtonClicked();
  void OnTenPinGameVersusAIPageProfessionalButtonClicked();
  void OnTenPinGameVersusAIPageWorldClassButtonClicked();
  void OnTenPinGameDailyEventsPageDailyTournamentButtonClicked();
  void OnTenPinGameDailyEventsPageDailySeriesButtonClicked();
  void OnHundredPinGamePageDailySeriesButtonClicked();
  void OnHundredPinGamePageSinglePlayerButtonClicked();
  void OnAngryBowlButtonClicked();
  void OnSplitsChallengeButtonClicked();

  void OnRateThisGameButtonClicked();
  void OnPrivacyPolicyButtonClicked();
  void OnPrivacySettingsButtonClicked();
  void OnAchievementsButtonClicked();
  void OnLeaderboardsButtonClicked();
  void OnTenPinGamePageOnlineVersusButtonClicked();
  void OnTenPinGameOnlineVersusPrivateMatchPageCharacterButtonClicked(char character);
  void OnTenPinGameOnlineVersusPrivateMatchPageBackspaceButtonClicked();
  void OnTenPinGameOnlineVersusPrivateMatchPageConfirmButtonClicked();
  void OnTenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButtonClicked();
  void OnTenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButtonClicked();
  void OnTenPinGameOnlineVersusNetworkHostPageBackButtonClicked();
  void OnTenPinGameOnlineVersusNetworkListPageHostButtonClicked(std::size_t row);
  void OnTenPinGameOnlineVersusNetworkListPageBackButtonClicked();
  void OnTenPinGameOnlineVersusNetworkConfirmPageJoinButtonClicked();
  void OnTenPinGameOnlineVersusNetworkConfirmPageBackButtonClicked();
  void OnTenPinGameOnlineVersusNetworkFailedPageBackButtonClicked();

  // ---- told by the online session while this menu is subscribed to its lobby ----
  void OnConnectedToOnlineVersusMasterServer() override;
  void OnOnlineVersusServiceUnreachable(const std::string& cause) override;
  void OnJoinOnlineVersusPublicRoomFailed(const std::string& why = {}) override;
  void OnJoinOnlineVersusPrivateRoomFailed(const std::string& why = {}) override;
  void OnStartTenPinOnlineVersusGame() override;
  void OnOnlineVersusNetworkMatchFailed(const std::string& reason, bool isKeyNotTrusted = false) override;

  // ---- customise page handlers ----
  void OnCustomizeBallButtonClicked();
  void OnCustomizePinsButtonClicked();
  void OnCustomizeTenPinAlleyButtonClicked();
  void OnCustomizeHundredPinAlleyButtonClicked();
  void OnCustomizePageSoundsButtonClicked();
  void OnCustomizePageBackButtonClicked();
  void OnCustomizePageOnlineServiceButtonClicked();
  void OnTenPinGameOnlineVersusUnavailablePageOnlineServiceButtonClicked();
  void OnCustomizeOnlineServicePageSaveButtonClicked();
  void OnCustomizeOnlineServicePageForgetInviteButtonClicked();
  void OnCustomizeOnlineServicePageBackButtonClicked();
  void OnCustomizeBallPageChangeBallButtonPressed(int buttonIndex);
  void OnCustomizeBallPageAppearanceLeftArrowButtonClicked();
  void OnCustomizeBallPageAppearanceRightArrowButtonClicked();
  void OnCustomizeBallPageHookRatingLeftArrowButtonClicked();
  void OnCustomizeBallPageHookRatingRightArrowButtonClicked();
  void OnCustomizeBallPageBackButtonClicked();
  void OnCustomizePinsPageAppearanceLeftArrowButtonClicked();
  void OnCustomizePinsPageAppearanceRightArrowButtonClicked();
  void OnCustomizePinsPageBackButtonClicked();
  void OnCustomizeTenPinAlleyPageAppearanceLeftArrowButtonClicked();
  void OnCustomizeTenPinAlleyPageAppearanceRightArrowButtonClicked();
  void OnCustomizeTenPinAlleyPagePreferredOilPatternLeftArrowButtonClicked();
  void OnCustomizeTenPinAlleyPagePreferredOilPatternRightArrowButtonClicked();
  void OnCustomizeTenPinAlleyPageVisualizeOilPatternLeftArrowButtonClicked();
  void OnCustomizeTenPinAlleyPageVisualizeOilPatternRightArrowButtonClicked();
  void OnCustomizeTenPinAlleyPageBackButtonClicked();
  void OnCustomizeHundredPinAlleyPageAppearanceLeftArrowButtonClicked();
  void OnCustomizeHundredPinAlleyPageAppearanceRightArrowButtonClicked();
  void OnCustomizeHundredPinAlleyPageBackButtonClicked();
  void OnCustomizeSoundsPageEffectsToogleValueChanged(bool isOn);
  void OnCustomizeSoundsPageCrowdsToogleValueChanged(bool isOn);
  void OnCustomizeSoundsPageBackButtonClicked();
  void OnCustomizePageShotTrackingButtonClicked();
  // Both arrows switch between imperial and metric units; the choice is saved at once.
  void OnCustomizeShotTrackingPageUnitsArrowButtonClicked();
  void OnCustomizeShotTrackingPageCardToggleValueChanged(bool isOn);
  void OnCustomizeShotTrackingPagePreviewToggleValueChanged(bool isOn);
  void OnCustomizeShotTrackingPageBackButtonClicked();
  // The bowling hand, saved at each change.
  void OnCustomizePageBowlerButtonClicked();
  void OnCustomizeBowlerPageHandArrowButtonClicked();
  void OnCustomizeBowlerPageBackButtonClicked();

  // ---- shot statistics page ----
  void OnTenPinGamePageShotStatisticsButtonClicked();
  void OnShotStatisticsPageBackButtonClicked();
  void OnShotStatisticsPagePictureClicked(bowling_pictures::Kind kind);
  void OnShotPicturePageBackButtonClicked();

  // ---- read by tests and by the pages ----
  const std::string& RoomName() const { return roomName; }
  int CustomizingBallIndex() const { return customizingBallIndex; }
  const ShotTrackingSetting& ShotTracking() const { return shotTrackingSetting; }
  // A start-game sequence has begun: the scene is on its way out and takes no further starts.
  bool IsStartingGame() const { return isStartingGame; }

 private:
  void ShowPage(engine::GameObject* hide, engine::GameObject* show);
  void FillRecordTexts();
  void FillDailyEvents();
  void FillCustomizePages();

  engine::Sequence StartSequence();
  // One family: show the overlay, fade to black, then ask the game manager for the game.
  engine::Sequence StartGameSequence(std::string title, std::function<void()> startOperation);
  // Marks the scene as leaving for a game; false (and nothing is done) when a game is already
  // starting, so a second tap during the fade cannot enter an event or load a scene twice.
  bool BeginStartGame();
  engine::Sequence StartTenPinSinglePlayerGameSequence();
  engine::Sequence StartTenPinVersusAIGameSequence(AIDifficulty difficulty);
  engine::Sequence StartTenPinDailyTournamentSequence();
  engine::Sequence StartTenPinDailySeriesSequence();
  engine::Sequence StartHundredPinSinglePlayerGameSequence();
  engine::Sequence StartHundredPinDailySeriesSequence();
  engine::Sequence StartAngryBowlGameSequence();
  engine::Sequence StartSplitsChallengeGameSequence();
  engine::Sequence OnStartTenPinOnlineVersusGameSequence();

  void ShowTenPinGameOnlineVersusPrivateMatchPage();
  // Network pages (main_menu_network_pages.cpp).
  void RefreshNetworkHostList();
  void ShowNetworkHostChoice();
  void ShowNetworkMatchFailed(engine::GameObject* from, const std::string& headline, const std::string& message);
  // Leaves the network's room server for the configured service again.
  void LeaveNetworkMatch();
  void ShowRoomNameState();

  // Customise pages (customize_pages.cpp).
  void ShowBallPreview(int ballIndex);
  void ShowPinPreview();
  void ShowHookRating(float rating);
  void ShowAlleyAppearance(engine::ImageWidget* image, const std::vector<std::string>& screenshots, int index);
  void ShowPreferredOilPattern();
  void ShowVisualizeOilPattern();
  void LeaveAppearancePage(engine::GameObject* page);
  // The continue offer (continue_game_offer.cpp).
  void OfferSavedGame();
  // Shot tracking pages (shot_tracking_pages.cpp).
  void ShowShotTrackingUnits();
  void FillShotStatistics();
  // Online service page (online_service_page.cpp).
  void ShowOnlineServicePage(engine::GameObject* from);
  void ShowCurrentOnlineService();

  engine::Scene& scene;
  // The lobbies this menu listens to, given back when it goes.
  std::vector<OnlineVersusLobby*> subscribedLobbies;
  std::string roomName;
  bool isRoomNameLimitShown = false;  // a key was tapped with the name at its longest
  int customizingBallIndex = 0;
  bool isUpdatingCustomizeSoundsPageContents = false;
  bool isUpdatingShotTrackingPageContents = false;
  ShotTrackingSetting shotTrackingSetting;
  std::optional<GameInProgress> savedGame;
  bool isStartingGame = false;
  // The page the online service page returns to.
  engine::GameObject* onlineServicePageReturn = nullptr;
  std::vector<services::LanFoundHost> shownNetworkHosts;
  std::optional<services::LanFoundHost> chosenNetworkHost;
  bool isJoiningNetworkHost = false;
};

// The continue offer's words: "Continue your game — frame 6, 87" and which game it is.
std::string ContinueGameOfferText(const GameInProgress& game);
std::string ContinueGameOfferDetail(const GameInProgress& game);

