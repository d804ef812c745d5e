// The games service's own screens, drawn by the game over the menu: the sign-in screen (a local
// profile name, typed in), the achievements screen (locked, unlocked and stepped ones with their
// progress, a page at a time) and the leaderboards screen (this device's best score on each
// board, and a board's best scores when it is tapped). It plugs itself into the service as its
// sign-in prompt and screen presenter for as long as it lives; the service must outlive it.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace engine {
class Button;
class ImageWidget;
class TextWidget;
class Widget;
}  // namespace engine
namespace services {
class IGamesService;
}
class TextEntryBox;

class GamesServiceScreens : public engine::Canvas {
 public:
  static constexpr int AchievementRowsPerPage = 6;
  static constexpr int LeaderboardRowCount = 10;
  static constexpr int TopScoreRowCount = 10;

  explicit GamesServiceScreens(services::IGamesService& service);
  // Unplugs from the service; a sign-in still open is answered as declined.
  ~GamesServiceScreens() override;

  // What the service asks for.
  void ShowSignIn(const std::string& offeredName, std::function<void(std::optional<std::string>)> done);
  void ShowAchievements();
  void ShowLeaderboards();
  bool IsAnyScreenShown() const;

  // Handlers.
  void OnSignInScreenSignInButtonClicked();
  void OnSignInScreenNotNowButtonClicked();
  void OnAchievementsScreenPreviousPageButtonClicked();
  void OnAchievementsScreenNextPageButtonClicked();
  void OnAchievementsScreenCloseButtonClicked();
  void OnLeaderboardsScreenBoardButtonClicked(int rowIndex);
  void OnLeaderboardsScreenBackButtonClicked();
  void OnLeaderboardsScreenCloseButtonClicked();

  // The screens' parts, for the builder's layout and for tests.
  engine::Widget* SignInScreen = nullptr;
  TextEntryBox* SignInNameBox = nullptr;
  engine::Button* SignInButton = nullptr;
  engine::Widget* AchievementsScreen = nullptr;
  engine::TextWidget* AchievementsSummaryText = nullptr;
  engine::TextWidget* AchievementsPageText = nullptr;
  struct AchievementRow {
    engine::Widget* Row = nullptr;
    engine::ImageWidget* Badge = nullptr;  // gold once unlocked, grey while locked
    engine::TextWidget* Title = nullptr;
    engine::TextWidget* Description = nullptr;
    engine::TextWidget* Progress = nullptr;
    engine::ImageWidget* ProgressBar = nullptr;
    engine::ImageWidget* ProgressFill = nullptr;
  };
  std::vector<AchievementRow> AchievementRows;
  engine::Widget* LeaderboardsScreen = nullptr;
  engine::Widget* LeaderboardsListPage = nullptr;
  engine::Widget* LeaderboardScoresPage = nullptr;
  struct LeaderboardRow {
    engine::Button* Row = nullptr;
    engine::TextWidget* Title = nullptr;
    engine::TextWidget* BestScore = nullptr;
  };
  std::vector<LeaderboardRow> LeaderboardRows;
  engine::TextWidget* LeaderboardScoresTitle = nullptr;
  std::vector<engine::TextWidget*> TopScoreTexts;
  engine::TextWidget* NoScoresText = nullptr;

  int AchievementsPageIndex() const { return achievementsPage; }
  int AchievementsPageCount() const;

  // The player's names for the service's keys; the key itself for one not known here.
  static std::string AchievementTitle(const std::string& key);
  // With "{0}" standing for the stepped achievement's goal.
  static std::string AchievementDescription(const std::string& key, int totalSteps);
  static std::string LeaderboardTitle(const std::string& key);

 private:
  void BuildSignInScreen();
  void BuildAchievementsScreen();
  void BuildLeaderboardsScreen();
  void ShowAchievementsPage(int page);
  void RefreshSignInButton();
  void FinishSignIn(std::optional<std::string> name);

  services::IGamesService& service;
  std::function<void(std::optional<std::string>)> signInDone;
  int achievementsPage = 0;
  int achievementCount = 0;
};
