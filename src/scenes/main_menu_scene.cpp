// The main menu scene: every page of the menu and of the customise pages on one canvas, the 3-D
// previews of the ball and pin behind it, the games service's screens and the consent dialog over
// it, and the black overlay on top. Building it sets the controller's scene values, binds each
// button to its handler and runs the controller's start-up.
#include <cctype>
#include <string>

#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/fade_animator.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/toggle.h"
#include "engine/ui/button.h"
#include "engine/ui/widget.h"
#include "frontend/customize_preview_camera.h"
#include "frontend/customize_preview_turntable.h"
#include "frontend/games_service_screens.h"
#include "frontend/keyboard_typing.h"
#include "frontend/main_menu_config.h"
#include "frontend/main_menu_consent_dialog.h"
#include "frontend/main_menu_outside_services.h"
#include "frontend/main_menu_scene_manager.h"
#include "frontend/main_menu_widgets.h"
#include "frontend/shot_statistics_text.h"
#include "frontend/text_entry_box.h"
#include "looks/alley_looks.h"
#include "looks/customize_oil_pattern_view.h"
#include "scenes/scene_registry.h"
#include "services/games_service.h"
#include "session/game_manager.h"

namespace {

using namespace menu_style;
using engine::GameObject;
using engine::TextWidget;
using engine::Vec2;
using engine::Widget;
using Menu = MainMenuSceneManager;

// Vertical places on a page (units from the page's top).
constexpr float FirstRow = 150;
constexpr float RowSpacing = 124;
constexpr float BackButtonTop = 790;
constexpr Vec2 WideButton{640, ButtonHeight};
constexpr float RecordValueFontSize = 56;
// The line that says saves cannot be written: its gap to the main page box, its side margins, and
// how far the box moves down to make room for it.
constexpr float SaveWarningGap = 18;
constexpr float SaveWarningMargin = 40;
constexpr float SaveWarningRoom = 18;

// That line, over the main page box: while it shows, the box stands a little lower, so that in
// landscape, where the box leaves little room above it, the line keeps clear of both the box and
// the screen's top edge.
class SaveWarningText : public engine::TextWidget {
public:
  SaveWarningText(std::string name, Widget& box_) : TextWidget(std::move(name)), box(box_) {}
  void OnEnable() override { MakeRoom(true); }
  void OnDisable() override { MakeRoom(false); }

private:
  void MakeRoom(bool isShown) {
    if (isShown == isRoomMade) return;
    box.AnchoredPosition.y += isShown ? SaveWarningRoom : -SaveWarningRoom;
    isRoomMade = isShown;
  }
  Widget& box;
  bool isRoomMade = false;
};

// The previews stand this far from the canvas's middle (page units 380 and 420 of a page whose
// middle is PageCenterOffset above the canvas's).
constexpr float BallPreviewCanvasOffset = 380 - PageSize.y / 2 + PageCenterOffset;
constexpr float PinPreviewCanvasOffset = 420 - PageSize.y / 2 + PageCenterOffset;
constexpr float PinHalfHeightMetres = 0.1905f;  // 15 in tall, base at the mesh's origin
// Drawn over the menu canvas; the games-service screens and the consent dialog lie between.
constexpr int OverlaySortOrder = 200;

engine::Button& AddButtonAt(GameObject& page, const std::string& name, const std::string& label, float top,
                            std::function<void()> onClick, Vec2 size = WideButton, float x = 0) {
  return AddButton(page, name, label, TopCenter, {x, top}, size, std::move(onClick));
}

void AddBackButton(GameObject& page, const std::string& name, std::function<void()> onClick) {
  AddButtonAt(page, name, "Back", BackButtonTop, std::move(onClick), {400, 96});
}

// A caption over a large value: one column of a page's records.
TextWidget& AddRecord(GameObject& page, const std::string& name, const std::string& caption, float x, float top,
                      float width = 300) {
  AddText(page, name + "Caption", caption, TopCenter, {x, top}, {width, 44}, 30, Muted);
  return AddText(page, name, "-", TopCenter, {x, top + 44}, {width, 70}, RecordValueFontSize, Gold, true);
}

// A caption and its value on one line, for the smaller records under a button.
TextWidget& AddInlineRecord(GameObject& page, const std::string& name, const std::string& caption, float x, float top) {
  AddText(page, name + "Caption", caption, TopCenter, {x - 125, top}, {270, 44}, 30, Muted, false,
          engine::TextAnchor::MiddleRight);
  return AddText(page, name, "-", TopCenter, {x + 84, top}, {120, 44}, 34, Gold, true, engine::TextAnchor::MiddleLeft);
}

Widget& AddHiddenPage(GameObject& canvas, const std::string& name, const std::string& title) {
  Widget& page = AddPage(canvas, name, title);
  page.SetActive(false);
  return page;
}

void BuildMainPage(GameObject& canvas, Menu& m, const MainMenuConfig& config) {
  // The page box and, along the canvas's bottom edge, the small service buttons.
  auto& main = canvas.AddChild<Widget>("MainPage");
  main.Stretch();
  Widget& box = AddPage(main, "MainPageBox", "Sixty Feet");
  AddButtonAt(box, "TenPinGameButton", "Ten-Pin Bowling", FirstRow, [&m] { m.OnTenPinGameButtonClicked(); });
  AddButtonAt(box, "HundredPinGameButton", "Hundred-Pin Bowling", FirstRow + RowSpacing,
              [&m] { m.OnHundredPinGameButtonClicked(); });
  AddButtonAt(box, "MiniGamesButton", "Mini-Games", FirstRow + 2 * RowSpacing, [&m] { m.OnMiniGamesButtonClicked(); });
  AddButtonAt(box, "CustomizeButton", "Customize", FirstRow + 3 * RowSpacing, [&m] { m.OnCustomizeButtonClicked(); });
  AddButtonAt(box, "AchievementsButton", "Achievements", FirstRow + 4 * RowSpacing,
              [&m] { m.OnAchievementsButtonClicked(); });
  AddButtonAt(box, "LeaderboardsButton", "Leaderboards", FirstRow + 5 * RowSpacing,
              [&m] { m.OnLeaderboardsButtonClicked(); });

  constexpr Vec2 Small{300, 76};
  AddButton(
      main, "RateThisGameButton", "Rate This Game", BottomLeft, {20, -16}, Small,
      [&m] { m.OnRateThisGameButtonClicked(); }, 30);
  AddButton(
      main, "PrivacyPolicyButton", "Privacy Policy", BottomLeft, {340, -16}, Small,
      [&m] { m.OnPrivacyPolicyButtonClicked(); }, 30);
  m.MainPagePrivacySettingsButton = &AddButton(
      main, "PrivacySettingsButton", "Privacy Settings", BottomLeft, {660, -16}, Small,
      [&m] { m.OnPrivacySettingsButtonClicked(); }, 30);
  m.MainPageAndroidAppVersionText = &AddText(main, "AndroidAppVersionText", config.AndroidAppVersionText, BottomRight,
                                             {-24, -110}, {400, 40}, 26, Muted, false, engine::TextAnchor::MiddleRight);
  m.MainPageIOSAppVersionText = &AddText(main, "IOSAppVersionText", config.IOSAppVersionText, BottomRight, {-24, -110},
                                         {400, 40}, 26, Muted, false, engine::TextAnchor::MiddleRight);
  // Just over the page box (moved down while the line shows), its last line nearest the box: as
  // wide as the screen less a margin, so in landscape it keeps to one line.
  auto& warning = main.AddChild<SaveWarningText>("MainPageSaveWarningText", box);
  warning.AnchorMin = {0, 0.5f};
  warning.AnchorMax = {1, 0.5f};
  warning.Pivot = {0.5f, 1};
  warning.AnchoredPosition = {0, PageCenterOffset + SaveWarningRoom - PageSize.y / 2 - SaveWarningGap};
  warning.SizeDelta = {-2 * SaveWarningMargin, 80};
  warning.FontSize = 28;
  warning.FontName = engine::BoldFontName;
  warning.Color = Gold;
  warning.Alignment = engine::TextAnchor::LowerCenter;
  warning.WordWrap = true;
  m.MainPageSaveWarningText = &warning;
  m.MainPageSaveWarningText->SetActive(false);

  // Before the store page opens on a desktop: where it goes.
  auto& rate = main.AddChild<Widget>("RateThisGameConfirmationPage");
  rate.Stretch();
  AddPanel(rate, "RateThisGameConfirmationPageShade", {0, 0, 0, 0.72f});
  auto& panel = rate.AddChild<Widget>("RateThisGameConfirmationPagePanel");
  panel.Place(Center, {0, 0}, {940, 520});
  AddPanel(panel, "RateThisGameConfirmationPageBacking", {0.07f, 0.08f, 0.13f, 0.98f});
  AddText(panel, "RateThisGameConfirmationPageTitle", "Rate This Game", TopCenter, {0, 24}, {900, 90}, TitleFontSize,
          Gold, true);
  AddText(panel, "RateThisGameConfirmationPageMessage", "This opens the game's store page in your browser:", TopCenter,
          {0, 140}, {880, 60}, 34, Cream);
  m.RateThisGameConfirmationPageAddressText =
      &AddText(panel, "RateThisGameConfirmationPageAddressText", "", TopCenter, {0, 210}, {880, 90}, 28, Sky);
  m.RateThisGameConfirmationPageAddressText->WordWrap = true;
  AddButton(panel, "RateThisGameConfirmationPageOpenButton", "Open", TopCenter, {-215, 360}, {400, ButtonHeight},
            [&m] { m.OnRateThisGameConfirmationPageOpenButtonClicked(); });
  AddButton(panel, "RateThisGameConfirmationPageCancelButton", "Cancel", TopCenter, {215, 360}, {400, ButtonHeight},
            [&m] { m.OnRateThisGameConfirmationPageCancelButtonClicked(); });
  rate.SetActive(false);
  m.RateThisGameConfirmationPage = &rate;

  // The game left unfinished, offered over the page until the player chooses.
  auto& offer = main.AddChild<Widget>("ContinueGamePanel");
  offer.Stretch();
  AddPanel(offer, "ContinueGamePanelShade", {0, 0, 0, 0.6f});
  auto& offerBox = offer.AddChild<Widget>("ContinueGamePanelBox");
  offerBox.Place(Center, {0, PageCenterOffset}, {940, 430});
  AddPanel(offerBox, "ContinueGamePanelBacking", {0.07f, 0.08f, 0.13f, 0.98f});
  AddText(offerBox, "ContinueGamePanelTitle", "Your game is waiting", TopCenter, {0, 24}, {900, 80}, 52, Gold, true);
  m.ContinueGamePanelDetailText =
      &AddText(offerBox, "ContinueGamePanelDetailText", "", TopCenter, {0, 108}, {880, 50}, 32, Muted);
  auto& carryOn = AddButton(offerBox, "ContinueGameButton", "", TopCenter, {0, 176}, {860, ButtonHeight},
                            [&m] { m.OnContinueGameButtonClicked(); }, 40, AccentFace);
  m.ContinueGamePanelButtonText = carryOn.FindChildAs<TextWidget>("ContinueGameButtonLabel");
  AddButton(offerBox, "DiscardGameButton", "Discard", TopCenter, {0, 300}, {400, 92},
            [&m] { m.OnDiscardGameButtonClicked(); }, 38);
  offer.SetActive(false);
  m.ContinueGamePanel = &offer;
  m.MainPage = &main;
}

void BuildTenPinPages(GameObject& canvas, Menu& m) {
  Widget& page = AddHiddenPage(canvas, "TenPinGamePage", "Ten-Pin Bowling");
  m.TenPinGameTodaysBestScoreValueText =
      &AddRecord(page, "TenPinGameTodaysBestScoreValueText", "Today's Best", -360, 110, 240);
  m.TenPinGameAllTimeBestScoreValueText =
      &AddRecord(page, "TenPinGameAllTimeBestScoreValueText", "All-Time Best", -120, 110, 240);
  m.TenPinGamePerfectGamesValueText =
      &AddRecord(page, "TenPinGamePerfectGamesValueText", "Perfect Games", 120, 110, 240);
  m.TenPinGameOnlineVersusWinCountValueText =
      &AddRecord(page, "TenPinGameOnlineVersusWinCountValueText", "Online Wins", 360, 110, 240);
  AddButtonAt(page, "TenPinGameSinglePlayerButton", "Single Player", 250,
              [&m] { m.OnTenPinGamePageSinglePlayerButtonClicked(); });
  AddButtonAt(page, "TenPinGameVersusAIButton", "Versus Computer", 366,
              [&m] { m.OnTenPinGamePageVersusAIButtonClicked(); });
  AddButtonAt(page, "TenPinGameOnlineVersusButton", "Online Versus", 482,
              [&m] { m.OnTenPinGamePageOnlineVersusButtonClicked(); });
  m.TenPinGamePageOnlineVersusSignInTipText =
      &AddText(page, "TenPinGamePageOnlineVersusSignInTipText",
               "Signed out: sign in to the games service to play online.", TopCenter, {0, 590}, {900, 40}, 28,
               Muted);
  AddButtonAt(page, "TenPinGameDailyEventsButton", "Daily Events", 640,
              [&m] { m.OnTenPinGamePageDailyEventsButtonClicked(); }, {640, 96});
  AddButtonAt(page, "TenPinGamePageBackButton", "Back", BackButtonTop + 12,
              [&m] { m.OnTenPinGamePageBackButtonClicked(); }, {400, 84}, -220);
  AddButtonAt(page, "TenPinGameShotStatisticsButton", "Your Shots", BackButtonTop + 12,
              [&m] { m.OnTenPinGamePageShotStatisticsButtonClicked(); }, {400, 84}, 220);
  m.TenPinGamePage = &page;

  // The averages of the player's tracked balls, a strikes column beside a column of the rest,
  // over three pictures of the player's bowling; a tapped picture opens large on a page of its own.
  Widget& shots = AddHiddenPage(canvas, "ShotStatisticsPage", "Your Shots");
  m.ShotStatisticsPageSummaryText =
      &AddText(shots, "ShotStatisticsPageSummaryText", "", TopCenter, {0, 110}, {900, 44}, 32, Muted);
  auto& table = shots.AddChild<Widget>("ShotStatisticsPageTable");
  table.Stretch();
  constexpr float LabelX = -230;
  constexpr float StrikeX = 70;
  constexpr float OtherX = 340;  // far enough apart for two speeds such as "28.8 km/h"
  constexpr float TableTop = 160;
  constexpr float TableRow = 58;
  AddText(table, "ShotStatisticsPageStrikesHeading", "Strikes", TopCenter, {StrikeX, TableTop}, {250, 50}, 36, Gold, true);
  AddText(table, "ShotStatisticsPageNonStrikesHeading", "Others", TopCenter, {OtherX, TableTop}, {250, 50}, 36, Sky, true);
  const char* rows[] = {"Balls", "Entry angle", "Board at pins", "Speed"};
  for (std::size_t i = 0; i < 4; ++i) {
    const float top = TableTop + 52 + static_cast<float>(i) * TableRow;
    const std::string row = std::to_string(i);
    AddText(table, "ShotStatisticsPageRowCaption" + row, rows[i], TopCenter, {LabelX, top}, {400, 56}, 34, Cream,
            false, engine::TextAnchor::MiddleLeft);
    m.ShotStatisticsPageStrikeTexts[i] =
        &AddText(table, "ShotStatisticsPageStrikeText" + row, "-", TopCenter, {StrikeX, top}, {250, 56}, 36, Cream, true);
    m.ShotStatisticsPageNonStrikeTexts[i] =
        &AddText(table, "ShotStatisticsPageNonStrikeText" + row, "-", TopCenter, {OtherX, top}, {250, 56}, 36, Cream,
                 true);
  }
  AddText(table, "ShotStatisticsPageBoardsNote", "Boards count from the gutter on your bowling hand's side.",
          TopCenter, {0, TableTop + 52 + 4 * TableRow}, {900, 36}, 26, Muted);
  m.ShotStatisticsPageTable = &table;
  m.ShotStatisticsPageEmptyText =
      &AddText(shots, "ShotStatisticsPageEmptyText", "", TopCenter, {0, 200}, {860, 200}, 36, Cream);
  m.ShotStatisticsPageEmptyText->WordWrap = true;
  m.ShotStatisticsPageEmptyText->SetActive(false);
  constexpr bowling_pictures::Kind Kinds[] = {bowling_pictures::Kind::Scores, bowling_pictures::Kind::PinDots,
                                              bowling_pictures::Kind::EntryAngles};
  constexpr Vec2 TileSize{316, 256};
  constexpr float TileTop = 520;
  for (std::size_t i = 0; i < 3; ++i) {
    const float x = (static_cast<float>(i) - 1) * (TileSize.x + 14);
    const std::string number = std::to_string(i);
    AddText(shots, "ShotStatisticsPagePictureTitle" + number, ShotPictureTitle(Kinds[i]), TopCenter, {x, TileTop - 40},
            {TileSize.x, 36}, 26, Cream, true);
    auto& tile = shots.AddChild<engine::Button>("ShotStatisticsPagePicture" + number);
    tile.Place(TopCenter, {x, TileTop}, TileSize);
    tile.Color = engine::Color{0, 0, 0, 0};
    const bowling_pictures::Kind kind = Kinds[i];
    tile.OnClick.AddListener([&m, kind] { m.OnShotStatisticsPagePictureClicked(kind); });
    m.ShotStatisticsPagePictures[i] = &tile.AddChild<bowling_pictures::BowlingPicture>(
        "ShotStatisticsPagePictureView" + number, kind, 22.0f);
  }
  AddBackButton(shots, "ShotStatisticsPageBackButton", [&m] { m.OnShotStatisticsPageBackButtonClicked(); });
  m.ShotStatisticsPage = &shots;

  Widget& picture = AddHiddenPage(canvas, "ShotPicturePage", "Your Shots");
  m.ShotPicturePageTitleText =
      &AddText(picture, "ShotPicturePageTitleText", "", TopCenter, {0, 110}, {900, 50}, 38, Gold, true);
  for (std::size_t i = 0; i < 3; ++i) {
    auto& frame = picture.AddChild<Widget>("ShotPicturePageFrame" + std::to_string(i));
    frame.Place(TopCenter, {0, 170}, {940, 600});
    m.ShotPicturePagePictures[i] = &frame.AddChild<bowling_pictures::BowlingPicture>(
        "ShotPicturePagePicture" + std::to_string(i), Kinds[i], 34.0f);
  }
  AddBackButton(picture, "ShotPicturePageBackButton", [&m] { m.OnShotPicturePageBackButtonClicked(); });
  m.ShotPicturePage = &picture;

  Widget& ai = AddHiddenPage(canvas, "TenPinGameVersusAIPage", "Versus Computer");
  struct Level {
    const char* Name;
    const char* Label;
    void (Menu::*Handler)();
    TextWidget* Menu::*WinCount;
  };
  const Level levels[] = {
      {"Amateur", "Amateur", &Menu::OnTenPinGameVersusAIPageAmateurButtonClicked,
       &Menu::TenPinGameVersusAIAmateurWinCountValueText},
      {"Professional", "Professional", &Menu::OnTenPinGameVersusAIPageProfessionalButtonClicked,
       &Menu::TenPinGameVersusAIProfessionalWinCountValueText},
      {"WorldClass", "World Class", &Menu::OnTenPinGameVersusAIPageWorldClassButtonClicked,
       &Menu::TenPinGameVersusAIWorldClassWinCountValueText},
  };
  float top = 170;
  for (const Level& level : levels) {
    const std::string name = std::string("TenPinGameVersusAI") + level.Name;
    AddButton(ai, name + "Button", level.Label, TopCenter, {-130, top}, {560, ButtonHeight},
              [&m, handler = level.Handler] { (m.*handler)(); });
    m.*level.WinCount = &AddRecord(ai, name + "WinCountValueText", "Wins", 320, top - 14, 220);
    top += 180;
  }
  AddBackButton(ai, "TenPinGameVersusAIPageBackButton", [&m] { m.OnTenPinGameVersusAIPageBackButtonClicked(); });
  m.TenPinGameVersusAIPage = &ai;

  Widget& daily = AddHiddenPage(canvas, "TenPinGameDailyEventsPage", "Daily Events");
  m.TenPinGameDailyTournamenButton =
      &AddButtonAt(daily, "TenPinGameDailyTournamenButton", "Daily Tournament", 150,
                   [&m] { m.OnTenPinGameDailyEventsPageDailyTournamentButtonClicked(); });
  m.TenPinGameDailyTournamentOilPatternText =
      &AddText(daily, "TenPinGameDailyTournamentOilPatternText", "", TopCenter, {0, 262}, {900, 40}, 30, Sky);
  m.TenPinGameDailyTournamentStatusText =
      &AddText(daily, "TenPinGameDailyTournamentStatusText", "", TopCenter, {0, 304}, {900, 44}, 36, Gold, true);
  m.TenPinGameDailyTournamentMatchWinCountValueText =
      &AddInlineRecord(daily, "TenPinGameDailyTournamentMatchWinCountValueText", "Match Wins", -220, 352);
  m.TenPinGameDailyTournamentTitleWinCountValueText =
      &AddInlineRecord(daily, "TenPinGameDailyTournamentTitleWinCountValueText", "Titles", 220, 352);
  m.TenPinGameDailySeriesButton = &AddButtonAt(daily, "TenPinGameDailySeriesButton", "Daily Series", 450,
                                               [&m] { m.OnTenPinGameDailyEventsPageDailySeriesButtonClicked(); });
  m.TenPinGameDailySeriesOilPatternText =
      &AddText(daily, "TenPinGameDailySeriesOilPatternText", "", TopCenter, {0, 562}, {900, 40}, 30, Sky);
  m.TenPinGameDailySeriesStatusText =
      &AddText(daily, "TenPinGameDailySeriesStatusText", "", TopCenter, {0, 604}, {900, 44}, 36, Gold, true);
  m.TenPinGameDailySeriesTodaysSeriesScoreValueText =
      &AddInlineRecord(daily, "TenPinGameDailySeriesTodaysSeriesScoreValueText", "Today's Series", -220, 652);
  m.TenPinGameDailySeriesAllTimeBestSeriesScoreValueText =
      &AddInlineRecord(daily, "TenPinGameDailySeriesAllTimeBestSeriesScoreValueText", "Best Series", 220, 652);
  AddBackButton(daily, "TenPinGameDailyEventsPageBackButton",
                [&m] { m.OnTenPinGameDailyEventsPageBackButtonClicked(); });
  m.TenPinGameDailyEventsPage = &daily;
}

// Without a network lobby (a build without online play) the network buttons are not offered.
void ShowNetworkButtons(Menu& m) {
  const bool isOffered = GetMainMenuOutsideServices().NetworkLobby != nullptr;
  m.TenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButton->SetActive(isOffered);
  m.TenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButton->SetActive(isOffered);
}

// Private matches on the local network: the host's code, the hosts found, the code check and
// what went wrong.
void BuildNetworkPages(GameObject& canvas, Menu& m) {
  auto message = [](Widget& page, const std::string& name, const std::string& text, float top) -> TextWidget& {
    TextWidget& t = AddText(page, name, text, TopCenter, {0, top}, {880, 200}, 36, Cream);
    t.WordWrap = true;
    return t;
  };
  Widget& host = AddHiddenPage(canvas, "TenPinGameOnlineVersusNetworkHostPage", "Host on this Network");
  AddText(host, "TenPinGameOnlineVersusNetworkHostPageCodeCaption", "Your code", TopCenter, {0, 180}, {900, 44}, 32,
          Muted);
  m.TenPinGameOnlineVersusNetworkHostPageCodeText = &AddText(host, "TenPinGameOnlineVersusNetworkHostPageCodeText", "",
                                                             TopCenter, {0, 236}, {940, 96}, 68, Gold, true);
  message(host, "TenPinGameOnlineVersusNetworkHostPageMessage",
          "Waiting for a player on this network. They pick you from their list and check that their screen "
          "shows this code.",
          380);
  AddBackButton(host, "TenPinGameOnlineVersusNetworkHostPageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusNetworkHostPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusNetworkHostPage = &host;

  Widget& list = AddHiddenPage(canvas, "TenPinGameOnlineVersusNetworkListPage", "Find on this Network");
  m.TenPinGameOnlineVersusNetworkListPageStatusText =
      &AddText(list, "TenPinGameOnlineVersusNetworkListPageStatusText", "", TopCenter, {0, 120}, {900, 60}, 32, Muted);
  m.TenPinGameOnlineVersusNetworkListPageStatusText->WordWrap = true;
  for (std::size_t row = 0; row < Menu::NetworkHostRows; ++row) {
    const std::string name = "TenPinGameOnlineVersusNetworkListPageHost" + std::to_string(row);
    const float top = 200 + static_cast<float>(row) * 142;
    engine::Button& button = AddButtonAt(
        list, name + "Button", "", top, [&m, row] { m.OnTenPinGameOnlineVersusNetworkListPageHostButtonClicked(row); },
        {760, 92});
    button.SetActive(false);
    m.TenPinGameOnlineVersusNetworkListPageHostButtons[row] = &button;
    m.TenPinGameOnlineVersusNetworkListPageHostNameTexts[row] = button.FindChildAs<TextWidget>(name + "ButtonLabel");
    TextWidget& code = AddText(list, name + "CodeText", "", TopCenter, {0, top + 94}, {900, 40}, 28, Sky);
    code.SetActive(false);
    m.TenPinGameOnlineVersusNetworkListPageHostCodeTexts[row] = &code;
  }
  AddBackButton(list, "TenPinGameOnlineVersusNetworkListPageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusNetworkListPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusNetworkListPage = &list;

  Widget& confirm = AddHiddenPage(canvas, "TenPinGameOnlineVersusNetworkConfirmPage", "Join on this Network");
  m.TenPinGameOnlineVersusNetworkConfirmPageNameText = &AddText(
      confirm, "TenPinGameOnlineVersusNetworkConfirmPageNameText", "", TopCenter, {0, 150}, {900, 72}, 52, Cream, true);
  AddText(confirm, "TenPinGameOnlineVersusNetworkConfirmPageCodeCaption", "Their code", TopCenter, {0, 250}, {900, 44},
          32, Muted);
  m.TenPinGameOnlineVersusNetworkConfirmPageCodeText = &AddText(
      confirm, "TenPinGameOnlineVersusNetworkConfirmPageCodeText", "", TopCenter, {0, 300}, {940, 96}, 68, Gold, true);
  m.TenPinGameOnlineVersusNetworkConfirmPageMessageText =
      &message(confirm, "TenPinGameOnlineVersusNetworkConfirmPageMessageText", "", 430);
  AddButton(confirm, "TenPinGameOnlineVersusNetworkConfirmPageBackButton", "Back", TopCenter, {-250, BackButtonTop},
            {400, 96}, [&m] { m.OnTenPinGameOnlineVersusNetworkConfirmPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusNetworkConfirmPageJoinButton = &AddButton(
      confirm, "TenPinGameOnlineVersusNetworkConfirmPageJoinButton", "Codes Match: Join", TopCenter,
      {250, BackButtonTop}, {440, 96}, [&m] { m.OnTenPinGameOnlineVersusNetworkConfirmPageJoinButtonClicked(); }, 36,
      AccentFace);
  m.TenPinGameOnlineVersusNetworkConfirmPageJoinButtonText = m.TenPinGameOnlineVersusNetworkConfirmPageJoinButton
      ->FindChildAs<TextWidget>("TenPinGameOnlineVersusNetworkConfirmPageJoinButtonLabel");
  m.TenPinGameOnlineVersusNetworkConfirmPage = &confirm;

  Widget& failed = AddHiddenPage(canvas, "TenPinGameOnlineVersusNetworkFailedPage", "Private Match");
  m.TenPinGameOnlineVersusNetworkFailedPageHeadlineText =
      &AddText(failed, "TenPinGameOnlineVersusNetworkFailedPageHeadlineText", "", TopCenter, {0, 220}, {940, 60}, 44,
               Gold, true);
  m.TenPinGameOnlineVersusNetworkFailedPageMessageText =
      &message(failed, "TenPinGameOnlineVersusNetworkFailedPageMessageText", "", 320);
  AddBackButton(failed, "TenPinGameOnlineVersusNetworkFailedPageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusNetworkFailedPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusNetworkFailedPage = &failed;
}

void BuildOnlinePages(GameObject& canvas, Menu& m, const MainMenuConfig& config) {
  auto message = [](Widget& page, const std::string& name, const std::string& text, float top) -> TextWidget& {
    TextWidget& t = AddText(page, name, text, TopCenter, {0, top}, {880, 160}, 38, Cream);
    t.WordWrap = true;
    return t;
  };

  Widget& waiting = AddHiddenPage(canvas, "TenPinGameOnlineVersusWaitingPage", "Online Versus");
  message(waiting, "TenPinGameOnlineVersusWaitingPageMessage", "Connecting to the online service\xE2\x80\xA6", 300);
  AddBackButton(waiting, "TenPinGameOnlineVersusWaitingPageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusWaitingPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusWaitingPage = &waiting;

  Widget& mode = AddHiddenPage(canvas, "TenPinGameOnlineVersusModePage", "Online Versus");
  AddButtonAt(mode, "TenPinGameOnlineVersusPublicMatchButton", "Public Match", 180,
              [&m] { m.OnTenPinGameOnlineVersusModePagePublicMatchButtonClicked(); });
  AddText(mode, "TenPinGameOnlineVersusPublicMatchHint", "Bowl against a random opponent. Wins count.", TopCenter,
          {0, 292}, {900, 44}, 30, Muted);
  AddButtonAt(mode, "TenPinGameOnlineVersusPrivateMatchButton", "Private Match", 400,
              [&m] { m.OnTenPinGameOnlineVersusModePagePrivateMatchButtonClicked(); });
  AddText(mode, "TenPinGameOnlineVersusPrivateMatchHint", "Bowl against a friend in a room you name.", TopCenter,
          {0, 512}, {900, 44}, 30, Muted);
  // Why the last join was refused, in one line; empty otherwise.
  m.TenPinGameOnlineVersusModePageStatusText = &message(mode, "TenPinGameOnlineVersusModePageStatusText", "", 600);
  m.TenPinGameOnlineVersusModePageStatusText->Color = Gold;
  AddBackButton(mode, "TenPinGameOnlineVersusModePageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusModePageBackButtonClicked(); });
  m.TenPinGameOnlineVersusModePage = &mode;

  Widget& publicWaiting = AddHiddenPage(canvas, "TenPinGameOnlineVersusPublicMatchWaitingPage", "Public Match");
  message(publicWaiting, "TenPinGameOnlineVersusPublicMatchWaitingPageMessage", "Looking for an opponent\xE2\x80\xA6",
          300);
  AddBackButton(publicWaiting, "TenPinGameOnlineVersusPublicMatchWaitingPageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusPublicMatchWaitingPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusPublicMatchWaitingPage = &publicWaiting;

  Widget& keypad = AddHiddenPage(canvas, "TenPinGameOnlineVersusPrivateMatchPage", "Private Match");
  m.TenPinGameOnlineVersusPrivateMatchPageRoomNameCaptionText = &AddText(
      keypad, "TenPinGameOnlineVersusPrivateMatchPageRoomNameCaption", "Room name", TopCenter, {0, 112}, {900, 44}, 30,
      Muted);
  auto& box = keypad.AddChild<engine::ImageWidget>("TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBox");
  box.Place(TopCenter, {0, 160}, {820, 96});
  box.Color = {1, 1, 1, 0.12f};
  box.RaycastTarget = false;
  m.TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText = &AddText(
      box, "TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxText", "", Center, {0, 0}, {780, 96}, 46, Cream, true);
  m.TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText =
      &AddText(box, "TenPinGameOnlineVersusPrivateMatchPageRoomNameTextBoxDefaultText", "Type or tap a room name",
               Center, {0, 0}, {780, 96}, 38, {1, 1, 1, 0.45f});
  constexpr int KeysPerRow = 9;
  constexpr Vec2 KeySize{98, 86};
  for (std::size_t i = 0; i < config.KeypadCharacters.size(); ++i) {
    const char character = config.KeypadCharacters[i];
    const int row = static_cast<int>(i) / KeysPerRow;
    const int column = static_cast<int>(i) % KeysPerRow;
    const float x = (static_cast<float>(column) - (KeysPerRow - 1) / 2.0f) * (KeySize.x + 8);
    const float top = 284 + static_cast<float>(row) * (KeySize.y + 8);
    AddButton(
        keypad, std::string("TenPinGameOnlineVersusPrivateMatchPageKey") + character, std::string(1, character),
        TopCenter, {x, top}, KeySize,
        [&m, character] { m.OnTenPinGameOnlineVersusPrivateMatchPageCharacterButtonClicked(character); }, 40);
  }
  // A physical keyboard types the name too, through the keys' own handlers: letters are the
  // keypad's capitals, and what the keypad has no key for is not typed. Escape is the menu's
  // back key, as on every page.
  auto& typing = keypad.AddChild<KeyboardTyping>("TenPinGameOnlineVersusPrivateMatchPageKeyboardTyping");
  typing.Handlers.Text = [&m, keys = config.KeypadCharacters](std::string_view typed) {
    for (const char c : typed) {
      const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (keys.find(key) != std::string::npos) m.OnTenPinGameOnlineVersusPrivateMatchPageCharacterButtonClicked(key);
    }
  };
  typing.Handlers.Backspace = [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageBackspaceButtonClicked(); };
  typing.Handlers.Enter = [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageConfirmButtonClicked(); };
  // Below the keys: a private match with a player on the same network, found without a room name.
  m.TenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButton = &AddButton(
      keypad, "TenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButton", "Host on this network", TopCenter,
      {-245, 672}, {470, 96}, [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButtonClicked(); }, 36);
  m.TenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButton = &AddButton(
      keypad, "TenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButton", "Find on this network", TopCenter,
      {245, 672}, {470, 96}, [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButtonClicked(); }, 36);
  ShowNetworkButtons(m);
  AddButton(keypad, "TenPinGameOnlineVersusPrivateMatchPageBackButton", "Back", TopCenter, {-320, BackButtonTop},
            {280, 96}, [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageBackButtonClicked(); });
  AddButton(keypad, "TenPinGameOnlineVersusPrivateMatchPageBackspaceButton", "Delete", TopCenter, {0, BackButtonTop},
            {280, 96}, [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageBackspaceButtonClicked(); });
  m.TenPinGameOnlineVersusPrivateMatchPageConfirmButton = &AddButton(
      keypad, "TenPinGameOnlineVersusPrivateMatchPageConfirmButton", "Confirm", TopCenter, {320, BackButtonTop},
      {280, 96}, [&m] { m.OnTenPinGameOnlineVersusPrivateMatchPageConfirmButtonClicked(); }, ButtonFontSize,
      AccentFace);
  m.TenPinGameOnlineVersusPrivateMatchPage = &keypad;

  Widget& privateWaiting = AddHiddenPage(canvas, "TenPinGameOnlineVersusPrivateMatchWaitingPage", "Private Match");
  AddText(privateWaiting, "TenPinGameOnlineVersusPrivateMatchWaitingPageRoomCaption", "Room", TopCenter, {0, 170},
          {900, 44}, 30, Muted);
  m.TenPinGameOnlineVersusPrivateMatchWaitingPageRoomNameText =
      &AddText(privateWaiting, "TenPinGameOnlineVersusPrivateMatchWaitingPageRoomNameText", "", TopCenter, {0, 220},
               {900, 80}, 56, Gold, true);
  message(privateWaiting, "TenPinGameOnlineVersusPrivateMatchWaitingPageMessage",
          "Waiting for your opponent to join this room\xE2\x80\xA6", 360);
  AddBackButton(privateWaiting, "TenPinGameOnlineVersusPrivateMatchWaitingPageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusPrivateMatchWaitingPageBackButtonClicked(); });
  m.TenPinGameOnlineVersusPrivateMatchWaitingPage = &privateWaiting;

  BuildNetworkPages(canvas, m);

  Widget& unavailable = AddHiddenPage(canvas, "TenPinGameOnlineVersusUnavailablePage", "Online Versus");
  AddText(unavailable, "TenPinGameOnlineVersusUnavailablePageHeadline", "Online play is not available", TopCenter,
          {0, 220}, {900, 60}, 44, Gold, true);
  // The cause, in one line; the controller sets it.
  m.TenPinGameOnlineVersusUnavailablePageMessageText = &message(unavailable, "TenPinGameOnlineVersusUnavailablePageMessage",
          "This version has no online service to connect to. Try the computer opponents or today's daily events.", 320);
  AddButtonAt(unavailable, "TenPinGameOnlineVersusUnavailablePageOnlineServiceButton", "Online Service", 540,
              [&m] { m.OnTenPinGameOnlineVersusUnavailablePageOnlineServiceButtonClicked(); });
  AddBackButton(unavailable, "TenPinGameOnlineVersusUnavailablePageBackButton",
                [&m] { m.OnTenPinGameOnlineVersusUnavailablePageBackButtonClicked(); });
  m.TenPinGameOnlineVersusUnavailablePage = &unavailable;
}

void BuildHundredPinAndMiniGamePages(GameObject& canvas, Menu& m) {
  Widget& page = AddHiddenPage(canvas, "HundredPinGamePage", "Hundred-Pin Bowling");
  m.HundredPinGameTodaysBestScoreValueText =
      &AddRecord(page, "HundredPinGameTodaysBestScoreValueText", "Today's Best", -300, 110);
  m.HundredPinGameAllTimeBestScoreValueText =
      &AddRecord(page, "HundredPinGameAllTimeBestScoreValueText", "All-Time Best", 0, 110);
  m.HundredPinGamePerfectGamesValueText =
      &AddRecord(page, "HundredPinGamePerfectGamesValueText", "Perfect Games", 300, 110);
  AddButtonAt(page, "HundredPinGameSinglePlayerButton", "Single Player", 270,
              [&m] { m.OnHundredPinGamePageSinglePlayerButtonClicked(); });
  m.HundredPinGameDailySeriesButton = &AddButtonAt(page, "HundredPinGameDailySeriesButton", "Daily Series", 420,
                                                   [&m] { m.OnHundredPinGamePageDailySeriesButtonClicked(); });
  m.HundredPinGameDailySeriesStatusText =
      &AddText(page, "HundredPinGameDailySeriesStatusText", "", TopCenter, {0, 534}, {900, 44}, 36, Gold, true);
  m.HundredPinGameDailySeriesTodaysSeriesScoreValueText =
      &AddInlineRecord(page, "HundredPinGameDailySeriesTodaysSeriesScoreValueText", "Today's Series", -220, 586);
  m.HundredPinGameDailySeriesAllTimeBestSeriesScoreValueText =
      &AddInlineRecord(page, "HundredPinGameDailySeriesAllTimeBestSeriesScoreValueText", "Best Series", 220, 586);
  AddBackButton(page, "HundredPinGamePageBackButton", [&m] { m.OnHundredPinGamePageBackButtonClicked(); });
  m.HundredPinGamePage = &page;

  Widget& mini = AddHiddenPage(canvas, "MiniGamesPage", "Mini-Games");
  AddButtonAt(mini, "AngryBowlButton", "Angry Bowl", 170, [&m] { m.OnAngryBowlButtonClicked(); });
  m.AngryBowlStagesClearedValueText =
      &AddInlineRecord(mini, "AngryBowlStagesClearedValueText", "Stages Cleared", 0, 290);
  AddButtonAt(mini, "SplitsChallengeButton", "Splits Challenge", 420, [&m] { m.OnSplitsChallengeButtonClicked(); });
  m.SplitsChallengeStagesClearedValueText =
      &AddInlineRecord(mini, "SplitsChallengeStagesClearedValueText", "Stages Cleared", 0, 540);
  AddBackButton(mini, "MiniGamesPageBackButton", [&m] { m.OnMiniGamesPageBackButtonClicked(); });
  m.MiniGamesPage = &mini;
}

// An on/off switch: "Off" shows on its face, and the lit checkmark with "On" covers it while on.
engine::Toggle& AddSwitch(GameObject& page, const std::string& name, const std::string& caption, float top,
                          std::function<void(bool)> onValueChanged) {
  AddText(page, name + "Caption", caption, TopCenter, {-160, top}, {460, 96}, 44, Cream, true,
          engine::TextAnchor::MiddleLeft);
  auto& toggle = page.AddChild<engine::Toggle>(name);
  toggle.Place(TopCenter, {230, top}, {200, 96});
  toggle.Color = ButtonFace;
  AddText(toggle, name + "OffText", "Off", Center, {0, 0}, {200, 96}, 40, Muted, true);
  auto& check = toggle.AddChild<engine::ImageWidget>(name + "Checkmark");
  check.Stretch(6, 6, 6, 6);
  check.Color = AccentFace;
  check.RaycastTarget = false;
  AddText(check, name + "OnText", "On", Center, {0, 0}, {188, 84}, 40, Cream, true);
  toggle.Checkmark = &check;
  toggle.SetIsOnWithoutNotify(false);
  toggle.OnValueChanged.AddListener(std::move(onValueChanged));
  return toggle;
}

void BuildCustomizePages(GameObject& canvas, Menu& m, const MainMenuConfig& config) {
  GameManager& gm = GameManager::Instance();

  // Eight rows closer than the main page's, so the last clears the back button.
  Widget& page = AddHiddenPage(canvas, "CustomizePage", "Customize");
  constexpr float CustomizeFirstRow = 124;
  constexpr float CustomizeRowSpacing = 82;
  constexpr Vec2 CustomizeButton{640, 74};
  const std::pair<const char*, const char*> buttons[] = {{"CustomizeBallButton", "Ball"},
                                                         {"CustomizePinsButton", "Pins"},
                                                         {"CustomizeTenPinAlleyButton", "Ten-Pin Alley"},
                                                         {"CustomizeHundredPinAlleyButton", "Hundred-Pin Alley"},
                                                         {"CustomizeSoundsButton", "Sounds"},
                                                         {"CustomizeShotTrackingButton", "Shot Tracking"},
                                                         {"CustomizeOnlineServiceButton", "Online Service"},
                                                         {"CustomizeBowlerButton", "Bowler"}};
  void (Menu::*handlers[])() = {&Menu::OnCustomizeBallButtonClicked,          &Menu::OnCustomizePinsButtonClicked,
                                &Menu::OnCustomizeTenPinAlleyButtonClicked,   &Menu::OnCustomizeHundredPinAlleyButtonClicked,
                                &Menu::OnCustomizePageSoundsButtonClicked,    &Menu::OnCustomizePageShotTrackingButtonClicked,
                                &Menu::OnCustomizePageOnlineServiceButtonClicked, &Menu::OnCustomizePageBowlerButtonClicked};
  for (std::size_t i = 0; i < std::size(buttons); ++i) {
    AddButtonAt(page, buttons[i].first, buttons[i].second,
                CustomizeFirstRow + static_cast<float>(i) * CustomizeRowSpacing,
                [&m, handler = handlers[i]] { (m.*handler)(); }, CustomizeButton);
  }
  AddBackButton(page, "CustomizePageBackButton", [&m] { m.OnCustomizePageBackButtonClicked(); });
  m.CustomizePage = &page;

  // Ball: two tabs, the turning ball between its look arrows, the look's name, the hook rating.
  Widget& ball = AddHiddenPage(canvas, "CustomizeBallPage", "Ball");
  for (int i = 0; i < 2; ++i) {
    engine::Button& tab = AddButton(
        ball, "ChangeBallButton" + std::to_string(i + 1), "Ball " + std::to_string(i + 1), TopCenter,
        {i == 0 ? -170.0f : 170.0f, 120}, {300, 84}, [&m, i] { m.OnCustomizeBallPageChangeBallButtonPressed(i); }, 40);
    tab.Colors.DisabledColor = {2.5f, 1.4f, 0.8f, 1};  // the chosen tab stands out rather than greys
    tab.Interactable = i != 0;                         // ball 1's tab chosen
    m.ChangeBallButtons.push_back(&tab);
  }
  AddButton(
      ball, "CustomizeBallPageAppearanceLeftArrowButton", LeftArrowLabel, TopCenter, {-380, 332}, {120, 96},
      [&m] { m.OnCustomizeBallPageAppearanceLeftArrowButtonClicked(); }, 40);
  AddButton(
      ball, "CustomizeBallPageAppearanceRightArrowButton", RightArrowLabel, TopCenter, {380, 332}, {120, 96},
      [&m] { m.OnCustomizeBallPageAppearanceRightArrowButtonClicked(); }, 40);
  m.BallAppearanceNameText =
      &AddText(ball, "BallAppearanceNameText", "", TopCenter, {0, 540}, {700, 50}, 40, Cream, true);
  m.BallHookRatingValueText = &AddArrowPicker(
      ball, "CustomizeBallPageHookRating", "BallHookRatingValueText", "Hook Rating", 596, 0, 300,
      [&m] { m.OnCustomizeBallPageHookRatingLeftArrowButtonClicked(); },
      [&m] { m.OnCustomizeBallPageHookRatingRightArrowButtonClicked(); });
  AddBackButton(ball, "CustomizeBallPageBackButton", [&m] { m.OnCustomizeBallPageBackButtonClicked(); });
  m.CustomizeBallPage = &ball;

  Widget& pins = AddHiddenPage(canvas, "CustomizePinsPage", "Pins");
  AddButton(
      pins, "CustomizePinsPageAppearanceLeftArrowButton", LeftArrowLabel, TopCenter, {-300, 372}, {120, 96},
      [&m] { m.OnCustomizePinsPageAppearanceLeftArrowButtonClicked(); }, 40);
  AddButton(
      pins, "CustomizePinsPageAppearanceRightArrowButton", RightArrowLabel, TopCenter, {300, 372}, {120, 96},
      [&m] { m.OnCustomizePinsPageAppearanceRightArrowButtonClicked(); }, 40);
  m.PinAppearanceNameText =
      &AddText(pins, "PinAppearanceNameText", "", TopCenter, {0, 640}, {700, 50}, 40, Cream, true);
  AddBackButton(pins, "CustomizePinsPageBackButton", [&m] { m.OnCustomizePinsPageBackButtonClicked(); });
  m.CustomizePinsPage = &pins;

  // The alleys' looks are shown by the picture of their curtain wall, the part of the alley the
  // look changes.
  m.TenPinAlleyAppearanceScreenshots = gm.TenPinAlleyCurtainWallMaterials;
  m.HundredPinAlleyAppearanceScreenshots = gm.HundredPinAlleyCurtainWallMaterials;
  auto alleyPicture = [](Widget& alley, const std::string& name) -> engine::ImageWidget& {
    auto& image = alley.AddChild<engine::ImageWidget>(name);
    image.Place(TopCenter, {0, 120}, {640, 180});
    image.RaycastTarget = false;
    return image;
  };

  Widget& tenPin = AddHiddenPage(canvas, "CustomizeTenPinAlleyPage", "Ten-Pin Alley");
  m.TenPinAlleyAppearanceImage = &alleyPicture(tenPin, "TenPinAlleyAppearanceImage");
  AddButton(
      tenPin, "CustomizeTenPinAlleyPageAppearanceLeftArrowButton", LeftArrowLabel, TopCenter, {-410, 162}, {120, 96},
      [&m] { m.OnCustomizeTenPinAlleyPageAppearanceLeftArrowButtonClicked(); }, 40);
  AddButton(
      tenPin, "CustomizeTenPinAlleyPageAppearanceRightArrowButton", RightArrowLabel, TopCenter, {410, 162}, {120, 96},
      [&m] { m.OnCustomizeTenPinAlleyPageAppearanceRightArrowButtonClicked(); }, 40);
  m.TenPinAlleyPreferredOilPatternValueText = &AddArrowPicker(
      tenPin, "CustomizeTenPinAlleyPagePreferredOilPattern", "TenPinAlleyPreferredOilPatternValueText", "Oil Pattern",
      330, -120, 270, [&m] { m.OnCustomizeTenPinAlleyPagePreferredOilPatternLeftArrowButtonClicked(); },
      [&m] { m.OnCustomizeTenPinAlleyPagePreferredOilPatternRightArrowButtonClicked(); });
  m.TenPinAlleyVisualizeOilPatternValueText = &AddArrowPicker(
      tenPin, "CustomizeTenPinAlleyPageVisualizeOilPattern", "TenPinAlleyVisualizeOilPatternValueText",
      "Show Oil on the Lane", 520, -120, 270,
      [&m] { m.OnCustomizeTenPinAlleyPageVisualizeOilPatternLeftArrowButtonClicked(); },
      [&m] { m.OnCustomizeTenPinAlleyPageVisualizeOilPatternRightArrowButtonClicked(); });
  auto& oil = tenPin.AddChild<CustomizeOilPatternView>("TenPinAlleyOilPatternView", config.OilPatternRows,
                                                       config.OilPatternColumns, config.OilPatternDrawnFeet);
  oil.Place(TopCenter, {370, 330}, {150, 430});
  AddText(tenPin, "TenPinAlleyOilPatternViewFoulLine", "Foul line", TopCenter, {370, 762}, {220, 30}, 24, Muted);
  m.TenPinAlleyOilPatternView = &oil;
  AddBackButton(tenPin, "CustomizeTenPinAlleyPageBackButton",
                [&m] { m.OnCustomizeTenPinAlleyPageBackButtonClicked(); });
  m.CustomizeTenPinAlleyPage = &tenPin;

  Widget& hundredPin = AddHiddenPage(canvas, "CustomizeHundredPinAlleyPage", "Hundred-Pin Alley");
  m.HundredPinAlleyAppearanceImage = &alleyPicture(hundredPin, "HundredPinAlleyAppearanceImage");
  AddButton(
      hundredPin, "CustomizeHundredPinAlleyPageAppearanceLeftArrowButton", LeftArrowLabel, TopCenter, {-410, 162},
      {120, 96}, [&m] { m.OnCustomizeHundredPinAlleyPageAppearanceLeftArrowButtonClicked(); }, 40);
  AddButton(
      hundredPin, "CustomizeHundredPinAlleyPageAppearanceRightArrowButton", RightArrowLabel, TopCenter, {410, 162},
      {120, 96}, [&m] { m.OnCustomizeHundredPinAlleyPageAppearanceRightArrowButtonClicked(); }, 40);
  AddBackButton(hundredPin, "CustomizeHundredPinAlleyPageBackButton",
                [&m] { m.OnCustomizeHundredPinAlleyPageBackButtonClicked(); });
  m.CustomizeHundredPinAlleyPage = &hundredPin;

  Widget& sounds = AddHiddenPage(canvas, "CustomizeSoundsPage", "Sounds");
  m.CustomizeSoundsPageEffectsToggle =
      &AddSwitch(sounds, "CustomizeSoundsPageEffectsToggle", "Effects", 220,
                 [&m](bool isOn) { m.OnCustomizeSoundsPageEffectsToogleValueChanged(isOn); });
  m.CustomizeSoundsPageCrowdsToggle =
      &AddSwitch(sounds, "CustomizeSoundsPageCrowdsToggle", "Crowds", 380,
                 [&m](bool isOn) { m.OnCustomizeSoundsPageCrowdsToogleValueChanged(isOn); });
  AddBackButton(sounds, "CustomizeSoundsPageBackButton", [&m] { m.OnCustomizeSoundsPageBackButtonClicked(); });
  m.CustomizeSoundsPage = &sounds;

  // The card after every ball: its units and whether it is shown, and the path preview while
  // aiming; each change is saved at once.
  Widget& tracking = AddHiddenPage(canvas, "CustomizeShotTrackingPage", "Shot Tracking");
  m.CustomizeShotTrackingPageUnitsValueText = &AddArrowPicker(
      tracking, "CustomizeShotTrackingPageUnits", "CustomizeShotTrackingPageUnitsValueText", "Units", 150, 0, 360,
      [&m] { m.OnCustomizeShotTrackingPageUnitsArrowButtonClicked(); },
      [&m] { m.OnCustomizeShotTrackingPageUnitsArrowButtonClicked(); });
  m.CustomizeShotTrackingPageCardToggle =
      &AddSwitch(tracking, "CustomizeShotTrackingPageCardToggle", "Tracking Card", 330,
                 [&m](bool isOn) { m.OnCustomizeShotTrackingPageCardToggleValueChanged(isOn); });
  m.CustomizeShotTrackingPagePreviewToggle =
      &AddSwitch(tracking, "CustomizeShotTrackingPagePreviewToggle", "Path Preview", 450,
                 [&m](bool isOn) { m.OnCustomizeShotTrackingPagePreviewToggleValueChanged(isOn); });
  TextWidget& hint = AddText(tracking, "CustomizeShotTrackingPageHint",
                             "After every ball the card draws its path on the oil and gives its speed, "
                             "breakpoint and entry angle; tap it to hide it for that ball. While you aim, "
                             "the path preview draws a faint line of where the ball will go (not in online "
                             "games or daily events).",
                             TopCenter, {0, 576}, {880, 200}, 30, Muted);
  hint.WordWrap = true;
  AddBackButton(tracking, "CustomizeShotTrackingPageBackButton",
                [&m] { m.OnCustomizeShotTrackingPageBackButtonClicked(); });
  m.CustomizeShotTrackingPage = &tracking;

  // The bowling hand: both arrows switch between right and left.
  Widget& bowler = AddHiddenPage(canvas, "CustomizeBowlerPage", "Bowler");
  m.CustomizeBowlerPageHandValueText = &AddArrowPicker(
      bowler, "CustomizeBowlerPageHand", "CustomizeBowlerPageHandValueText", "Bowling Hand", 150, 0, 360,
      [&m] { m.OnCustomizeBowlerPageHandArrowButtonClicked(); }, [&m] { m.OnCustomizeBowlerPageHandArrowButtonClicked(); });
  TextWidget& handHint = AddText(bowler, "CustomizeBowlerPageHint",
                                 "A left-hander stands on the left of the approach, spins the other way and counts "
                                 "boards from the left gutter.",
                                 TopCenter, {0, 400}, {860, 160}, 32, Muted);
  handHint.WordWrap = true;
  AddBackButton(bowler, "CustomizeBowlerPageBackButton", [&m] { m.OnCustomizeBowlerPageBackButtonClicked(); });
  m.CustomizeBowlerPage = &bowler;

  // Online service: where online play connects, and a box for a pasted invite.
  Widget& service = AddHiddenPage(canvas, "CustomizeOnlineServicePage", "Online Service");
  AddText(service, "CustomizeOnlineServicePageCurrentCaption", "Online play connects to", TopCenter, {0, 120},
          {900, 44}, 30, Muted);
  m.CustomizeOnlineServicePageCurrentText = &AddText(service, "CustomizeOnlineServicePageCurrentText", "", TopCenter,
                                                     {0, 166}, {900, 56}, 38, Gold, true);
  AddText(service, "CustomizeOnlineServicePageInviteCaption", "Paste an invite from the server's host (Ctrl+V):",
          TopCenter, {0, 250}, {900, 44}, 30, Muted);
  auto& box = service.AddChild<TextEntryBox>("CustomizeOnlineServicePageInviteBox", 300, "sixtyfeet://HOST:PORT/KEY");
  box.Place(TopCenter, {0, 296}, {900, 124});
  box.Color = {1, 1, 1, 0.12f};
  // An invite is one long word: it wraps onto a second line.
  box.TextLabel.FontSize = 28;
  box.TextLabel.WordWrap = true;
  box.PlaceholderLabel.FontSize = 34;
  box.OnSubmit.AddListener([&m] { m.OnCustomizeOnlineServicePageSaveButtonClicked(); });
  m.CustomizeOnlineServicePageInviteBox = &box;
  TextWidget& status =
      AddText(service, "CustomizeOnlineServicePageStatusText", "", TopCenter, {0, 430}, {900, 110}, 32, Cream);
  status.WordWrap = true;
  m.CustomizeOnlineServicePageStatusText = &status;
  // A reason given for an earlier invite does not stand beside a new one.
  box.OnTextChanged.AddListener([&status] { status.Text.clear(); });
  AddButtonAt(service, "CustomizeOnlineServicePageSaveButton", "Save Invite", 560,
              [&m] { m.OnCustomizeOnlineServicePageSaveButtonClicked(); }, {420, 96}, -225);
  AddButtonAt(service, "CustomizeOnlineServicePageForgetInviteButton", "Forget Invite", 560,
              [&m] { m.OnCustomizeOnlineServicePageForgetInviteButtonClicked(); }, {420, 96}, 225);
  AddBackButton(service, "CustomizeOnlineServicePageBackButton",
                [&m] { m.OnCustomizeOnlineServicePageBackButtonClicked(); });
  m.CustomizeOnlineServicePage = &service;
}

// The turning ball and pin behind the canvas, each shown while its page is, lit from the front.
void BuildPreviews(GameObject& root, const engine::Canvas& canvas, Menu& m, const MainMenuConfig& config) {
  GameManager& gm = GameManager::Instance();
  auto& camera = root.AddChild<CustomizePreviewCamera>("CustomizePreviewCamera", canvas,
                                                       config.PreviewUnitsPerMetre * config.BallPreviewDistance);
  camera.IsMain = true;
  auto& light = root.AddChild<engine::Light>("CustomizePreviewLight");
  light.Direction = {0.35f, -0.6f, 1.0f};
  light.CastShadows = false;

  auto& ball = root.AddChild<CustomizePreviewTurntable>("BallPreview", config.PreviewDegreesPerSecond);
  ball.LocalPosition = {0, camera.HeightForCanvasOffset(BallPreviewCanvasOffset, config.BallPreviewDistance),
                        config.BallPreviewDistance};
  const std::string firstBall = gm.BallMaterials.empty() ? std::string() : gm.BallMaterials.front();
  m.BallRenderer = &ball.AddChild<engine::MeshRenderer>("BallRenderer", "Ball", firstBall);
  m.BallRenderer->CastShadows = false;
  ball.SetActive(false);
  m.BallPreview = &ball;

  auto& pin = root.AddChild<CustomizePreviewTurntable>("PinPreview", config.PreviewDegreesPerSecond);
  pin.LocalPosition = {0, camera.HeightForCanvasOffset(PinPreviewCanvasOffset, config.PinPreviewDistance),
                       config.PinPreviewDistance};
  const std::string firstPin = gm.PinMaterials.empty() ? std::string() : gm.PinMaterials.front();
  m.PinRenderer = &pin.AddChild<engine::MeshRenderer>("PinRenderer", "Pin", firstPin);
  m.PinRenderer->LocalPosition = {0, -PinHalfHeightMetres, 0};
  m.PinRenderer->CastShadows = false;
  pin.SetActive(false);
  m.PinPreview = &pin;
}

void BuildBlackOverlay(GameObject& root, Menu& m) {
  auto& canvas = root.AddChild<engine::Canvas>("BlackOverlayCanvas");
  canvas.SortOrder = OverlaySortOrder;
  auto& group = canvas.AddChild<engine::CanvasGroup>("BlackOverlay");
  AddPanel(group, "BlackOverlayImage", engine::Color::Black());
  m.BlackOverlayAnimator = &group.AddChild<engine::FadeAnimator>(group, "BlackOverlayAnimator");
  // The game being started, over the black while its scene is built (which takes seconds for
  // the mini-games), so the screen is never black without a word.
  m.BlackOverlayTitleText = &AddText(group, "BlackOverlayTitleText", "", Center, {0, 0}, {1000, 120}, 80, Gold, true);
  m.BlackOverlayTitleText->SetActive(false);
  m.BlackOverlay = &group;
}

}  // namespace

void BuildMainMenuScene(engine::Scene& scene) {
  GameManager::InitializeInstance();
  const MainMenuConfig config = MainMenuConfig::Load();
  const MainMenuOutsideServices& outside = GetMainMenuOutsideServices();
  GameObject& root = scene.Root();
  root.AddChild<engine::EventSystem>();

  auto& menu = root.AddChild<MainMenuSceneManager>(scene);
  menu.StoreUrl = config.StoreUrl;
  menu.PrivacyPolicyUrl = config.PrivacyPolicyUrl;
  menu.AdvertisingService = outside.Advertising;
  menu.OnlineVersus = outside.OnlineVersus;
  menu.NetworkLobby = outside.NetworkLobby;

  // The previews show the balls, pins and oil patterns.
  looks::EnsureAlleyLooks();
  auto& canvas = root.AddChild<engine::Canvas>("MainMenuCanvas");
  BuildPreviews(root, canvas, menu, config);
  BuildMainPage(canvas, menu, config);
  BuildTenPinPages(canvas, menu);
  BuildOnlinePages(canvas, menu, config);
  BuildHundredPinAndMiniGamePages(canvas, menu);
  BuildCustomizePages(canvas, menu, config);

  root.AddChild<GamesServiceScreens>(services::GamesService::Instance());
  if (outside.Advertising != nullptr) root.AddChild<MainMenuConsentDialog>(*outside.Advertising);
  BuildBlackOverlay(root, menu);

  menu.Start();
}
