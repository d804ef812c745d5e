#include "frontend/games_service_screens.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "frontend/achievement_badges.h"
#include "frontend/main_menu_widgets.h"
#include "frontend/text_entry_box.h"
#include "services/games_service.h"
#include "services/services_config.h"

namespace {

using namespace menu_style;

// Drawn over every other canvas of the scene.
constexpr int ScreensSortOrder = 100;
constexpr engine::Vec2 ScreenPanelSize{1000, 1000};
constexpr float AchievementRowHeight = 112;
constexpr float LeaderboardRowHeight = 70;
constexpr engine::Color Shade{0, 0, 0, 0.72f};
constexpr engine::Color ScreenPanel{0.07f, 0.08f, 0.13f, 1};  // opaque: blended in linear light, even 2 % of the menu behind shows
constexpr engine::Color Locked{0.45f, 0.47f, 0.52f};
constexpr engine::Color BarBack{1, 1, 1, 0.15f};

struct AchievementText {
  const char* Title;
  const char* Description;
};

const std::map<std::string, AchievementText>& AchievementTexts() {
  static const std::map<std::string, AchievementText> texts = {
      {"achievement_strike", {"Strike!", "Bowl a strike in a ten-pin game."}},
      {"achievement_double", {"Double", "Bowl two strikes in a row."}},
      {"achievement_turkey", {"Turkey", "Bowl three strikes in a row."}},
      {"achievement_fourbagger", {"Four-Bagger", "Bowl four strikes in a row."}},
      {"achievement_fivebagger", {"Five-Bagger", "Bowl five strikes in a row."}},
      {"achievement_six_pack", {"Six-Pack", "Bowl six strikes in a row."}},
      {"achievement_seveninarow", {"Seven in a Row", "Bowl seven strikes in a row."}},
      {"achievement_eightinarow", {"Eight in a Row", "Bowl eight strikes in a row."}},
      {"achievement_nineinarow", {"Nine in a Row", "Bowl nine strikes in a row."}},
      {"achievement_teninarow", {"Ten in a Row", "Bowl ten strikes in a row."}},
      {"achievement_eleveninarow", {"Eleven in a Row", "Bowl eleven strikes in a row."}},
      {"achievement_perfect_game", {"Perfect Game", "Bowl twelve strikes in a row: a 300 game."}},
      {"achievement_mega_strike", {"Mega Strike", "Knock down all 100 pins with your first ball."}},
      {"achievement_split_converter", {"Split Converter", "Convert a split in a ten-pin game."}},
      {"achievement_split_conversion_expert", {"Split Conversion Expert", "Convert {0} splits."}},
      {"achievement_bowling_for_fun", {"Bowling for Fun", "Finish {0} bowling games."}},
      {"achievement_real_bowling_enthusiast", {"Real Bowling Enthusiast", "Finish {0} bowling games."}},
      {"achievement_rollvane", {"Rollvane", "Finish {0} bowling games."}},
      {"achievement_amateur_bowler", {"Amateur Bowler", "Beat the Amateur computer opponent."}},
      {"achievement_amateur_bowling_super_star", {"Amateur Superstar", "Beat the Amateur opponent {0} times."}},
      {"achievement_amateur_bowling_champion", {"Amateur Champion", "Beat the Amateur opponent {0} times."}},
      {"achievement_professional_bowler", {"Professional Bowler", "Beat the Professional computer opponent."}},
      {"achievement_pro_bowling_super_star", {"Pro Superstar", "Beat the Professional opponent {0} times."}},
      {"achievement_pro_bowling_champion", {"Pro Champion", "Beat the Professional opponent {0} times."}},
      {"achievement_world_class_bowler", {"World Class Bowler", "Beat the World Class computer opponent."}},
      {"achievement_world_bowling_super_star", {"World Superstar", "Beat the World Class opponent {0} times."}},
      {"achievement_world_bowling_champion", {"World Champion", "Beat the World Class opponent {0} times."}},
      {"achievement_online_bowler", {"Online Bowler", "Win a public online match."}},
      {"achievement_online_bowling_super_star", {"Online Superstar", "Win {0} public online matches."}},
      {"achievement_online_bowling_champion", {"Online Champion", "Win {0} public online matches."}},
  };
  return texts;
}

const std::map<std::string, std::string>& LeaderboardTitles() {
  static const std::map<std::string, std::string> titles = {
      {"leaderboard_best_score", "Best Score"},
      {"leaderboard_best_score_100pin_game", "Best Score (100 Pins)"},
      {"leaderboard_versus_ai_wins_amateur", "Wins against Amateur"},
      {"leaderboard_versus_ai_wins_professional", "Wins against Professional"},
      {"leaderboard_versus_ai_wins_world_class", "Wins against World Class"},
      {"leaderboard_online_versus_wins", "Online Wins"},
      {"leaderboard_daily_tournament_match_wins", "Tournament Match Wins"},
      {"leaderboard_daily_tournament_title_wins", "Tournament Titles"},
      {"leaderboard_daily_series_best_score", "Best Daily Series"},
      {"leaderboard_daily_series_best_score_100pin_game", "Best Daily Series (100 Pins)"},
  };
  return titles;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A screen: a shade over everything (it takes every touch meant for what lies under it) and a
// panel in the middle with its title.
engine::Widget& AddScreen(engine::GameObject& parent, const std::string& name, const std::string& title,
                          engine::Vec2 size) {
  auto& screen = parent.AddChild<engine::Widget>(name);
  screen.Stretch();
  AddPanel(screen, name + "Shade", Shade);
  auto& panel = screen.AddChild<engine::Widget>(name + "Panel");
  panel.Place(Center, {0, 0}, size);
  AddPanel(panel, name + "PanelBacking", ScreenPanel);
  AddText(panel, name + "Title", title, TopCenter, {0, 24}, {size.x - 40, 90}, TitleFontSize, Gold, true);
  screen.SetActive(false);
  return panel;
}

}  // namespace

GamesServiceScreens::GamesServiceScreens(services::IGamesService& service_)
    : engine::Canvas("GamesServiceScreens"), service(service_) {
  SortOrder = ScreensSortOrder;
  BuildSignInScreen();
  BuildAchievementsScreen();
  BuildLeaderboardsScreen();
  service.SetSignInPrompt(
      [this](const std::string& offeredName, auto done) { ShowSignIn(offeredName, std::move(done)); });
  service.SetScreenPresenter([this](services::GamesServiceScreen screen) {
    if (screen == services::GamesServiceScreen::Achievements) {
      ShowAchievements();
    } else {
      ShowLeaderboards();
    }
  });
}

GamesServiceScreens::~GamesServiceScreens() {
  service.SetSignInPrompt(nullptr);
  service.SetScreenPresenter(nullptr);
  if (signInDone) {
    auto done = std::move(signInDone);
    signInDone = nullptr;
    done(std::nullopt);
  }
}

bool GamesServiceScreens::IsAnyScreenShown() const {
  return SignInScreen->IsActiveSelf() || AchievementsScreen->IsActiveSelf() || LeaderboardsScreen->IsActiveSelf();
}

// ---- sign-in ----

void GamesServiceScreens::BuildSignInScreen() {
  engine::Widget& panel = AddScreen(*this, "SignInScreen", "Sign In", {940, 720});
  SignInScreen = dynamic_cast<engine::Widget*>(panel.Parent());
  AddText(panel, "SignInScreenMessage", "Sign in to keep your achievements and leaderboard scores on this device.",
          TopCenter, {0, 130}, {840, 120}, 36, Cream, false)
      .WordWrap = true;
  AddText(panel, "SignInScreenNameCaption", "Profile name", TopLeft, {50, 270}, {600, 50}, 34, Muted, false,
          engine::TextAnchor::MiddleLeft);
  auto& box = panel.AddChild<TextEntryBox>("SignInScreenNameBox", services::MaxPlayerNameBytes, "Your name");
  box.Place(TopCenter, {0, 330}, {840, 110});
  box.Color = {1, 1, 1, 0.12f};
  box.TextLabel.FontSize = 46;
  box.PlaceholderLabel.FontSize = 46;
  box.OnTextChanged.AddListener([this] { RefreshSignInButton(); });
  box.OnSubmit.AddListener([this] { OnSignInScreenSignInButtonClicked(); });
  box.OnCancel.AddListener([this] { OnSignInScreenNotNowButtonClicked(); });
  SignInNameBox = &box;
  SignInButton = &AddButton(
      panel, "SignInScreenSignInButton", "Sign In", TopCenter, {-215, 520}, {400, ButtonHeight},
      [this] { OnSignInScreenSignInButtonClicked(); }, ButtonFontSize, AccentFace);
  AddButton(panel, "SignInScreenNotNowButton", "Not Now", TopCenter, {215, 520}, {400, ButtonHeight},
            [this] { OnSignInScreenNotNowButtonClicked(); });
}

void GamesServiceScreens::ShowSignIn(const std::string& offeredName,
                                     std::function<void(std::optional<std::string>)> done) {
  if (signInDone) {
    // The service asks once at a time; a second ask replaces nothing and is declined.
    engine::LogError("A sign-in was asked for while one is open; the second is declined.");
    done(std::nullopt);
    return;
  }
  signInDone = std::move(done);
  SignInNameBox->SetText(offeredName);
  SignInScreen->SetActive(true);
  SignInNameBox->Focus();
  RefreshSignInButton();
}

void GamesServiceScreens::RefreshSignInButton() {
  SignInButton->Interactable = services::IsValidPlayerName(Trimmed(SignInNameBox->Text()));
}

void GamesServiceScreens::OnSignInScreenSignInButtonClicked() {
  const std::string name = Trimmed(SignInNameBox->Text());
  if (!services::IsValidPlayerName(name)) return;
  FinishSignIn(name);
}

void GamesServiceScreens::OnSignInScreenNotNowButtonClicked() { FinishSignIn(std::nullopt); }

void GamesServiceScreens::FinishSignIn(std::optional<std::string> name) {
  if (!signInDone) return;
  SignInScreen->SetActive(false);
  auto done = std::move(signInDone);
  signInDone = nullptr;
  done(std::move(name));
}

// ---- achievements ----

void GamesServiceScreens::BuildAchievementsScreen() {
  engine::Widget& panel = AddScreen(*this, "AchievementsScreen", "Achievements", ScreenPanelSize);
  AchievementsScreen = dynamic_cast<engine::Widget*>(panel.Parent());
  AchievementsSummaryText =
      &AddText(panel, "AchievementsScreenSummaryText", "", TopCenter, {0, 110}, {900, 50}, 34, Sky);
  for (int i = 0; i < AchievementRowsPerPage; ++i) {
    const std::string name = "AchievementRow" + std::to_string(i + 1);
    AchievementRow row;
    auto& widget = panel.AddChild<engine::Widget>(name);
    widget.Place(TopCenter, {0, 175 + static_cast<float>(i) * AchievementRowHeight}, {920, AchievementRowHeight - 10});
    row.Row = &widget;
    auto& badge = widget.AddChild<engine::ImageWidget>(name + "Badge");
    badge.Place(TopLeft, {10, 16}, {60, 60});
    badge.RaycastTarget = false;
    row.Badge = &badge;
    row.Title = &AddText(widget, name + "Title", "", TopLeft, {90, 0}, {620, 50}, 40, Cream, true,
                         engine::TextAnchor::MiddleLeft);
    row.Description = &AddText(widget, name + "Description", "", TopLeft, {90, 50}, {820, 40}, 30, Muted, false,
                               engine::TextAnchor::MiddleLeft);
    row.Progress = &AddText(widget, name + "Progress", "", TopRight, {0, 0}, {190, 50}, 34, Sky, false,
                            engine::TextAnchor::MiddleRight);
    auto& bar = widget.AddChild<engine::ImageWidget>(name + "ProgressBar");
    bar.Place(TopLeft, {90, 94}, {820, 8});
    bar.Color = BarBack;
    bar.RaycastTarget = false;
    auto& fill = bar.AddChild<engine::ImageWidget>(name + "ProgressFill");
    fill.AnchorMin = {0, 0};
    fill.AnchorMax = {0, 1};
    fill.Pivot = {0, 0.5f};
    fill.SizeDelta = {0, 0};
    fill.Color = Sky;
    fill.RaycastTarget = false;
    row.ProgressBar = &bar;
    row.ProgressFill = &fill;
    AchievementRows.push_back(row);
  }
  AddButton(panel, "AchievementsScreenPreviousPageButton", LeftArrowLabel, BottomLeft, {40, -30}, {140, ButtonHeight},
            [this] { OnAchievementsScreenPreviousPageButtonClicked(); });
  AchievementsPageText =
      &AddText(panel, "AchievementsScreenPageText", "", BottomLeft, {200, -30}, {260, ButtonHeight}, 34, Muted);
  AddButton(panel, "AchievementsScreenNextPageButton", RightArrowLabel, BottomLeft, {480, -30}, {140, ButtonHeight},
            [this] { OnAchievementsScreenNextPageButtonClicked(); });
  AddButton(panel, "AchievementsScreenCloseButton", "Close", BottomRight, {-40, -30}, {300, ButtonHeight},
            [this] { OnAchievementsScreenCloseButtonClicked(); });
}

int GamesServiceScreens::AchievementsPageCount() const {
  return std::max(1, (achievementCount + AchievementRowsPerPage - 1) / AchievementRowsPerPage);
}

void GamesServiceScreens::ShowAchievements() {
  const auto list = service.Achievements();
  achievementCount = static_cast<int>(list.size());
  const auto unlocked = std::count_if(list.begin(), list.end(), [](const auto& a) { return a.IsUnlocked; });
  AchievementsSummaryText->Text = std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked";
  AchievementsScreen->SetActive(true);
  ShowAchievementsPage(0);
}

void GamesServiceScreens::ShowAchievementsPage(int page) {
  // Read afresh, so a screen left open shows what was unlocked meanwhile.
  const auto list = service.Achievements();
  achievementCount = static_cast<int>(list.size());
  achievementsPage = std::clamp(page, 0, AchievementsPageCount() - 1);
  AchievementsPageText->Text =
      "Page " + std::to_string(achievementsPage + 1) + " of " + std::to_string(AchievementsPageCount());
  for (int i = 0; i < AchievementRowsPerPage; ++i) {
    AchievementRow& row = AchievementRows[static_cast<std::size_t>(i)];
    const int index = achievementsPage * AchievementRowsPerPage + i;
    if (index >= achievementCount) {
      row.Row->SetActive(false);
      continue;
    }
    const services::AchievementState& a = list[static_cast<std::size_t>(index)];
    row.Row->SetActive(true);
    const bool isStepped = a.TotalSteps > 0;
    const AchievementBadgeKind kind = AchievementBadgeKindOf(a.Key);
    row.Badge->TextureName = AchievementBadgePicture(kind);
    row.Badge->Color = AchievementBadgeColor(kind, a.IsUnlocked);
    row.Title->Text = AchievementTitle(a.Key);
    row.Title->Color = a.IsUnlocked ? Cream : Muted;
    row.Description->Text = AchievementDescription(a.Key, a.TotalSteps);
    const int steps = std::clamp(a.CurrentSteps, 0, std::max(a.TotalSteps, 0));
    row.Progress->Text =
        isStepped ? std::to_string(steps) + "/" + std::to_string(a.TotalSteps) : (a.IsUnlocked ? "Unlocked" : "Locked");
    row.ProgressBar->SetActive(isStepped);
    if (isStepped) {
      row.ProgressFill->AnchorMax = {static_cast<float>(steps) / static_cast<float>(a.TotalSteps), 1};
    }
  }
}

void GamesServiceScreens::OnAchievementsScreenPreviousPageButtonClicked() {
  ShowAchievementsPage(achievementsPage - 1);
}
void GamesServiceScreens::OnAchievementsScreenNextPageButtonClicked() { ShowAchievementsPage(achievementsPage + 1); }
void GamesServiceScreens::OnAchievementsScreenCloseButtonClicked() { AchievementsScreen->SetActive(false); }

// ---- leaderboards ----

void GamesServiceScreens::BuildLeaderboardsScreen() {
  engine::Widget& panel = AddScreen(*this, "LeaderboardsScreen", "Leaderboards", ScreenPanelSize);
  LeaderboardsScreen = dynamic_cast<engine::Widget*>(panel.Parent());

  auto& list = panel.AddChild<engine::Widget>("LeaderboardsListPage");
  list.Stretch();
  AddText(list, "LeaderboardsListPageHint", "Your best on this device. Tap a board for its top scores.", TopCenter,
          {0, 110}, {900, 50}, 30, Muted);
  for (int i = 0; i < LeaderboardRowCount; ++i) {
    const std::string name = "LeaderboardRow" + std::to_string(i + 1);
    LeaderboardRow row;
    row.Row = &AddButton(list, name, "", TopCenter, {0, 170 + static_cast<float>(i) * LeaderboardRowHeight},
                         {920, LeaderboardRowHeight - 8}, [this, i] { OnLeaderboardsScreenBoardButtonClicked(i); });
    row.Row->Color = {1, 1, 1, 0.06f};
    row.Title = &AddText(*row.Row, name + "Title", "", TopLeft, {20, 0}, {680, LeaderboardRowHeight - 8}, 34, Cream,
                         false, engine::TextAnchor::MiddleLeft);
    row.BestScore = &AddText(*row.Row, name + "BestScore", "", TopRight, {-20, 0}, {200, LeaderboardRowHeight - 8}, 36,
                             Gold, true, engine::TextAnchor::MiddleRight);
    LeaderboardRows.push_back(row);
  }
  AddButton(list, "LeaderboardsScreenCloseButton", "Close", BottomCenter, {0, -30}, {400, ButtonHeight},
            [this] { OnLeaderboardsScreenCloseButtonClicked(); });
  LeaderboardsListPage = &list;

  auto& scores = panel.AddChild<engine::Widget>("LeaderboardScoresPage");
  scores.Stretch();
  AddPanel(scores, "LeaderboardScoresPageBacking", ScreenPanel);
  LeaderboardScoresTitle =
      &AddText(scores, "LeaderboardScoresTitle", "", TopCenter, {0, 30}, {900, 80}, 50, Gold, true);
  for (int i = 0; i < TopScoreRowCount; ++i) {
    TopScoreTexts.push_back(&AddText(scores, "TopScore" + std::to_string(i + 1), "", TopCenter,
                                     {0, 130 + static_cast<float>(i) * 68.0f}, {800, 60}, 36, Cream, false,
                                     engine::TextAnchor::MiddleLeft));
  }
  NoScoresText = &AddText(scores, "LeaderboardNoScoresText", "No scores yet. Finish a game to post one.", Center,
                          {0, 0}, {900, 60}, 36, Muted);
  AddButton(scores, "LeaderboardScoresBackButton", "Back", BottomCenter, {0, -30}, {400, ButtonHeight},
            [this] { OnLeaderboardsScreenBackButtonClicked(); });
  scores.SetActive(false);
  LeaderboardScoresPage = &scores;
}

void GamesServiceScreens::ShowLeaderboards() {
  const auto boards = service.Leaderboards();
  for (int i = 0; i < LeaderboardRowCount; ++i) {
    LeaderboardRow& row = LeaderboardRows[static_cast<std::size_t>(i)];
    if (i >= static_cast<int>(boards.size())) {
      row.Row->SetActive(false);
      continue;
    }
    const services::LeaderboardState& board = boards[static_cast<std::size_t>(i)];
    row.Row->SetActive(true);
    row.Title->Text = LeaderboardTitle(board.Key);
    row.BestScore->Text = board.BestScore ? std::to_string(*board.BestScore) : "-";
  }
  LeaderboardsListPage->SetActive(true);
  LeaderboardScoresPage->SetActive(false);
  LeaderboardsScreen->SetActive(true);
}

void GamesServiceScreens::OnLeaderboardsScreenBoardButtonClicked(int rowIndex) {
  const auto boards = service.Leaderboards();
  if (rowIndex < 0 || rowIndex >= static_cast<int>(boards.size())) return;
  const services::LeaderboardState& board = boards[static_cast<std::size_t>(rowIndex)];
  LeaderboardScoresTitle->Text = LeaderboardTitle(board.Key);
  for (int i = 0; i < TopScoreRowCount; ++i) {
    engine::TextWidget* text = TopScoreTexts[static_cast<std::size_t>(i)];
    if (i >= static_cast<int>(board.TopScores.size())) {
      text->SetActive(false);
      continue;
    }
    const services::LeaderboardScore& score = board.TopScores[static_cast<std::size_t>(i)];
    text->SetActive(true);
    text->Text = std::to_string(i + 1) + ".   " + std::to_string(score.Score) + "      " + score.ReportedOn.ToString();
  }
  NoScoresText->SetActive(board.TopScores.empty());
  LeaderboardsListPage->SetActive(false);
  LeaderboardScoresPage->SetActive(true);
}

void GamesServiceScreens::OnLeaderboardsScreenBackButtonClicked() { ShowLeaderboards(); }
void GamesServiceScreens::OnLeaderboardsScreenCloseButtonClicked() { LeaderboardsScreen->SetActive(false); }

// ---- names ----

std::string GamesServiceScreens::AchievementTitle(const std::string& key) {
  auto it = AchievementTexts().find(key);
  return it != AchievementTexts().end() ? it->second.Title : key;
}

std::string GamesServiceScreens::AchievementDescription(const std::string& key, int totalSteps) {
  auto it = AchievementTexts().find(key);
  if (it == AchievementTexts().end()) return "";
  std::string text = it->second.Description;
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(totalSteps));
  return text;
}

std::string GamesServiceScreens::LeaderboardTitle(const std::string& key) {
  auto it = LeaderboardTitles().find(key);
  return it != LeaderboardTitles().end() ? it->second : key;
}
