// The controls every game shares while it is played: the pause button and the menu it opens
// (resume, restart and quit, the last two asked again on a confirmation page), the back key that
// works that menu as its buttons do, and the buttons that change the view and the ball. The
// bowling games and the mini-games derive from it and say what pausing, restarting, quitting, a
// change of view and a change of ball mean in their game.
//
// The fields are scene values, set by the game's interface before the game starts; the null
// ones are skipped.
#pragma once
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class TextWidget;
}  // namespace engine

class InPlayControls {
public:
  virtual ~InPlayControls() = default;

  // ---- scene values ----
  engine::GameObject* PauseButton = nullptr;
  engine::GameObject* ChangeViewButton = nullptr;
  engine::GameObject* ChangeBallButtonsParent = nullptr;
  std::vector<engine::Button*> ChangeBallButtons;  // one per player ball; the ball in hand's is shown
  engine::GameObject* PauseMenu = nullptr;
  engine::GameObject* PauseMenuMainPage = nullptr;
  engine::GameObject* PauseMenuRestartConfirmationPage = nullptr;
  engine::GameObject* PauseMenuQuitConfirmationPage = nullptr;
  // Says on the quit page what quitting costs (QuitWarning); optional.
  engine::TextWidget* PauseMenuQuitConfirmationWarningText = nullptr;
  // "Pausing…" while a back key pressed during the roll or the replay waits; optional. A game
  // without it keeps no such press: the player would not know one waits.
  engine::GameObject* PausingText = nullptr;

  // ---- buttons ----
  void OnPauseButtonClicked();
  void OnPauseMenuResumeButtonClicked();
  void OnPauseMenuRestartButtonClicked();
  void OnPauseMenuQuitButtonClicked();
  void OnPauseMenuRestartConfirmationPageCancelButtonClicked();
  void OnPauseMenuRestartConfirmationPageRestartButtonClicked();
  void OnPauseMenuQuitConfirmationPageCancelButtonClicked();
  void OnPauseMenuQuitConfirmationPageQuitButtonClicked();
  void OnChangeViewButtonClicked();
  // Button buttonIndex hands over to the next ball's button, and the player takes that ball.
  void OnChangeBallButtonClicked(int buttonIndex);
  // Escape or a phone's back button: steps back from a confirmation page, resumes from the
  // menu's first page, and opens the menu whenever the pause button is there.
  void OnBackPressed();

  // What quitting now costs the player, or empty when it costs nothing.
  virtual std::string QuitWarning() const { return ""; }
  virtual bool IsPaused() const = 0;
  virtual bool IsCurrentPlayerHuman() const = 0;

protected:
  // Once a frame, before the controls are shown or hidden: the back key. While the ball rolls or
  // a replay plays there is no pause button to press: on the player's own turn the press is kept
  // (where the game can say so, PausingText) and opens the menu as soon as the controls come back.
  void ReadBackKey();
  // Once a frame, after ReadBackKey, with whether the controls can be used this frame: opens the
  // menu for a kept press, or drops the press when the game has ended, and shows the note.
  void OpenKeptPause(bool areControlsUsable);
  // Shows the change-ball button of one ball and hides the others.
  void ShowOnlyChangeBallButton(int buttonIndex);

  // ---- what each game says ----
  virtual void SetPaused(bool paused) = 0;
  // The player aims: nothing paused, the ball in hand.
  virtual bool AreControlsUsable() const = 0;
  virtual bool IsGameOver() const = 0;
  // The restart was confirmed and the menu is closed: the game begins again.
  virtual void RestartGame() = 0;
  // The quit was confirmed: the game is left for the main menu.
  virtual void QuitGame() = 0;
  virtual bool IsBowlView() const = 0;
  // The bowler's view, or the game's other view (the pins, the stage).
  virtual void ShowBowlView(bool isBowlView) = 0;
  // The player took ball ballIndex in hand by its button.
  virtual void TakeBall(int ballIndex) = 0;

private:
  enum class Page { Closed, Main, RestartConfirmation, QuitConfirmation };
  // The menu on one of its pages, or closed; the other pages hidden.
  void ShowPage(Page page);

  bool isPauseKept = false;  // the back key came while the controls were away
};
