#include <gtest/gtest.h>

#include <string>

#include "frontend/achievement_badges.h"
#include "frontend/main_menu_widgets.h"
#include "frontend/text_entry_box.h"
#include "engine/input/text_input.h"
#include "main_menu_test_fixture.h"
#include "session/gpgs_ids.h"

namespace {

class GamesServiceScreensTest : public MainMenuTest {
 protected:
  // The menu open with its sign-in screen up (nobody signed in).
  void OpenWithSignInScreen() {
    OpenMenu();
    ASSERT_TRUE(Screens().SignInScreen->IsActiveSelf());
  }
  // Signs in through the screen with the offered profile.
  void SignInThroughScreen() {
    OpenWithSignInScreen();
    Tap("SignInScreenSignInButton");
    ASSERT_TRUE(games->IsSignedIn());
  }
  const GamesServiceScreens::AchievementRow& RowOf(const std::string& key) {
    for (const auto& row : Screens().AchievementRows) {
      if (row.Row->IsActiveSelf() && row.Title->Text == GamesServiceScreens::AchievementTitle(key)) return row;
    }
    ADD_FAILURE() << key << " is not on the shown page";
    return Screens().AchievementRows.front();
  }
};

}  // namespace

TEST_F(GamesServiceScreensTest, ATypedNameSignsIn) {
  OpenWithSignInScreen();
  TextEntryBox* box = Screens().SignInNameBox;
  EXPECT_EQ(box->Text(), "Player") << "the offered profile";
  EXPECT_TRUE(box->IsFocused());
  EXPECT_TRUE(engine::TextInput::IsActive());
  for (int i = 0; i < 6; ++i) engine::TextInput::FeedKey(engine::TextInputKey::Backspace);
  RunFrames(1);
  EXPECT_EQ(box->Text(), "");
  EXPECT_FALSE(Screens().SignInButton->Interactable) << "no name, no sign-in";
  engine::TextInput::Feed("  ");
  RunFrames(1);
  EXPECT_FALSE(Screens().SignInButton->Interactable) << "blanks are no name";
  engine::TextInput::Feed("Zo\xC3\xAB");
  engine::TextInput::Feed("\x01!");
  RunFrames(1);
  EXPECT_EQ(box->Text(), "  Zo\xC3\xAB!");
  EXPECT_TRUE(Screens().SignInButton->Interactable);
  engine::TextInput::FeedKey(engine::TextInputKey::Enter);
  RunFrames(2);
  EXPECT_TRUE(games->IsSignedIn());
  EXPECT_EQ(games->SignedInPlayerName(), "Zo\xC3\xAB!");
  EXPECT_FALSE(Screens().SignInScreen->IsActiveSelf());
  EXPECT_FALSE(engine::TextInput::IsActive()) << "typing stops with the screen";
}

TEST_F(GamesServiceScreensTest, EscapeDeclinesAndTheNextAskOffersTheScreenAgain) {
  OpenWithSignInScreen();
  engine::TextInput::FeedKey(engine::TextInputKey::Escape);
  RunFrames(1);
  EXPECT_FALSE(Screens().SignInScreen->IsActiveSelf());
  EXPECT_FALSE(games->IsSignedIn());
  Tap("AchievementsButton");
  EXPECT_TRUE(Screens().SignInScreen->IsActiveSelf());
}

TEST_F(GamesServiceScreensTest, LeavingTheMenuWithTheScreenOpenDeclinesTheSignIn) {
  OpenWithSignInScreen();
  // The scene goes (a game starts) while the service waits for an answer.
  engine::Engine::Instance().LoadScene(SceneNames::TenPin);
  RunFrames(1);
  EXPECT_FALSE(games->IsSignedIn());
  EXPECT_FALSE(engine::TextInput::IsActive());
  // The service is not left waiting: without a screen it now signs the offered name in.
  games->SignIn(nullptr);
  EXPECT_TRUE(games->IsSignedIn());
}

TEST_F(GamesServiceScreensTest, AchievementsScreenShowsLockedUnlockedAndSteppedProgress) {
  SignInThroughScreen();
  games->UnlockAchievement(GPGSIds::achievement_strike);
  games->IncrementAchievement(GPGSIds::achievement_bowling_for_fun, 1, nullptr);
  games->IncrementAchievement(GPGSIds::achievement_bowling_for_fun, 1, nullptr);
  Tap("AchievementsButton");
  ASSERT_TRUE(Screens().AchievementsScreen->IsActiveSelf());
  EXPECT_EQ(TextOf("AchievementsScreenSummaryText"), "1 of 30 unlocked");
  EXPECT_EQ(TextOf("AchievementsScreenPageText"), "Page 1 of 5");

  const auto& strike = RowOf("achievement_strike");
  EXPECT_EQ(strike.Badge->Color, AchievementBadgeColor(AchievementBadgeKind::Strikes, true));
  EXPECT_EQ(strike.Badge->TextureName, AchievementBadgePicture(AchievementBadgeKind::Strikes));
  EXPECT_EQ(strike.Progress->Text, "Unlocked");
  EXPECT_FALSE(strike.ProgressBar->IsActiveSelf());
  const auto& turkey = RowOf("achievement_turkey");
  EXPECT_EQ(turkey.Badge->Color, AchievementBadgeColor(AchievementBadgeKind::Strikes, false));
  EXPECT_EQ(turkey.Progress->Text, "Locked");

  // Page 3 holds entries 13 to 18: the split and game-count ones.
  Tap("AchievementsScreenNextPageButton");
  Tap("AchievementsScreenNextPageButton");
  EXPECT_EQ(TextOf("AchievementsScreenPageText"), "Page 3 of 5");
  const auto& fun = RowOf("achievement_bowling_for_fun");
  EXPECT_EQ(fun.Progress->Text, "2/10");
  EXPECT_EQ(fun.Description->Text, "Finish 10 bowling games.");
  EXPECT_TRUE(fun.ProgressBar->IsActiveSelf());
  EXPECT_FLOAT_EQ(fun.ProgressFill->AnchorMax.x, 0.2f);
  for (int i = 0; i < 5; ++i) Tap("AchievementsScreenNextPageButton");
  EXPECT_EQ(TextOf("AchievementsScreenPageText"), "Page 5 of 5") << "the last page is as far as it goes";
  Tap("AchievementsScreenCloseButton");
  EXPECT_FALSE(Screens().AchievementsScreen->IsActiveSelf());
}

TEST_F(GamesServiceScreensTest, LeaderboardsScreenShowsTheBestScoresOfThisDevice) {
  SignInThroughScreen();
  games->ReportScore(187, GPGSIds::leaderboard_best_score, nullptr);
  games->ReportScore(243, GPGSIds::leaderboard_best_score, nullptr);
  Tap("LeaderboardsButton");
  ASSERT_TRUE(Screens().LeaderboardsScreen->IsActiveSelf());
  const auto& rows = Screens().LeaderboardRows;
  EXPECT_EQ(rows[0].Title->Text, "Best Score");
  EXPECT_EQ(rows[0].BestScore->Text, "243");
  EXPECT_EQ(rows[1].BestScore->Text, "-");
  Tap("LeaderboardRow1");
  ASSERT_TRUE(Screens().LeaderboardScoresPage->IsActiveSelf());
  EXPECT_EQ(Screens().TopScoreTexts[0]->Text, "1.   243      2024-03-01");
  EXPECT_EQ(Screens().TopScoreTexts[1]->Text, "2.   187      2024-03-01");
  EXPECT_FALSE(Screens().TopScoreTexts[2]->IsActiveSelf());
  EXPECT_FALSE(Screens().NoScoresText->IsActiveSelf());
  Tap("LeaderboardScoresBackButton");
  Tap("LeaderboardRow2");
  EXPECT_TRUE(Screens().NoScoresText->IsActiveSelf());
  Tap("LeaderboardScoresBackButton");
  Tap("LeaderboardsScreenCloseButton");
  EXPECT_FALSE(Screens().IsAnyScreenShown());
}

TEST_F(GamesServiceScreensTest, ScreensBlockTheMenuUnderThem) {
  SignInThroughScreen();
  Tap("LeaderboardsButton");
  // The achievements button lies under the open screen: a tap there reaches the screen only.
  Tap("AchievementsButton");
  EXPECT_FALSE(Screens().AchievementsScreen->IsActiveSelf());
  EXPECT_TRUE(Screens().LeaderboardsScreen->IsActiveSelf());
}
