// The in-play controls on a bare game: the back key kept while the controls are away only where
// the game shows "Pausing…", a kept press dropped when the game ends, and the change-ball
// buttons handing over in a ring.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "control/in_play_controls.h"
#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"

namespace {

class BareGame : public InPlayControls {
public:
  engine::GameObject root{"Root"};
  bool paused = false, usable = true, human = true, over = false;
  std::vector<int> ballsTaken;

  explicit BareGame(bool hasPausingText) {
    PauseButton = &root.AddChild<engine::GameObject>("PauseButton");
    PauseMenu = &root.AddChild<engine::GameObject>("PauseMenu");
    PauseMenuMainPage = &PauseMenu->AddChild<engine::GameObject>("MainPage");
    PauseMenuRestartConfirmationPage = &PauseMenu->AddChild<engine::GameObject>("RestartPage");
    PauseMenuQuitConfirmationPage = &PauseMenu->AddChild<engine::GameObject>("QuitPage");
    PauseMenu->SetActive(false);
    if (hasPausingText) {
      PausingText = &root.AddChild<engine::GameObject>("PausingText");
      PausingText->SetActive(false);
    }
    for (int i = 0; i < 3; ++i) ChangeBallButtons.push_back(&root.AddChild<engine::Button>("Ball"));
  }

  // One frame as the games run it: the key, the controls shown as usable, the kept press.
  void Frame(bool backPressed) {
    if (backPressed) engine::Input::FeedBack();
    engine::Input::BeginFrame();
    ReadBackKey();
    PauseButton->SetActive(usable && !paused);
    OpenKeptPause(usable && !paused);
  }
  bool IsMenuOpen() const { return PauseMenu->IsActiveSelf(); }

  bool IsPaused() const override { return paused; }
  bool IsCurrentPlayerHuman() const override { return human; }
  using InPlayControls::ShowOnlyChangeBallButton;

private:
  void SetPaused(bool p) override { paused = p; }
  bool AreControlsUsable() const override { return usable && !paused; }
  bool IsGameOver() const override { return over; }
  void RestartGame() override {}
  void QuitGame() override {}
  bool IsBowlView() const override { return true; }
  void ShowBowlView(bool) override {}
  void TakeBall(int ballIndex) override { ballsTaken.push_back(ballIndex); }
};

TEST(InPlayControls, ABackPressWhileTheBallRollsWaitsOnlyWhereTheGameSaysSo) {
  struct Case {
    const char* what;
    bool hasPausingText, human, endsMeanwhile;
    bool noteShown, menuOpensAtTheStance;
  };
  const Case cases[] = {
      {"the bowling game keeps it and opens the menu at the stance", true, true, false, true, true},
      {"a game without the note drops it", false, true, false, false, false},
      {"the computer's turn has no press to keep", true, false, false, false, false},
      {"a game that ends meanwhile drops it", true, true, true, true, false},
  };
  engine::ScopedTouchInput input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BareGame game(c.hasPausingText);
    game.human = c.human;
    game.usable = false;  // the ball rolls
    game.Frame(false);
    game.Frame(true);
    game.Frame(false);
    EXPECT_FALSE(game.IsMenuOpen()) << "the menu opened over the rolling ball";
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(game.PausingText != nullptr && game.PausingText->IsActiveSelf(), c.noteShown);

    game.over = c.endsMeanwhile;
    game.human = true;
    game.usable = !c.endsMeanwhile;  // the next ball is in hand, or the game-end screen is up
    game.Frame(false);
    EXPECT_EQ(game.IsMenuOpen(), c.menuOpensAtTheStance);
    EXPECT_EQ(game.paused, c.menuOpensAtTheStance);
    EXPECT_FALSE(game.PausingText != nullptr && game.PausingText->IsActiveSelf()) << "the note stays up";
  }
}

TEST(InPlayControls, TheChangeBallButtonsHandOverInARing) {
  BareGame game(false);
  game.ShowOnlyChangeBallButton(0);
  for (int press : {0, 1, 2, -1, 3}) game.OnChangeBallButtonClicked(press);
  EXPECT_EQ(game.ballsTaken, (std::vector<int>{1, 2, 0})) << "a button out of range takes no ball";
  for (std::size_t i = 0; i < game.ChangeBallButtons.size(); ++i) {
    EXPECT_EQ(game.ChangeBallButtons[i]->IsActiveSelf(), i == 0) << "button " << i;
  }
}

}  // namespace
