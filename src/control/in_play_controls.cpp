#include "control/in_play_controls.h"

#include "engine/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

using engine::ShowObject;

void InPlayControls::ShowPage(Page page) {
  ShowObject(PauseMenu, page != Page::Closed);
  if (page == Page::Closed) return;
  ShowObject(PauseMenuMainPage, page == Page::Main);
  ShowObject(PauseMenuRestartConfirmationPage, page == Page::RestartConfirmation);
  ShowObject(PauseMenuQuitConfirmationPage, page == Page::QuitConfirmation);
}

void InPlayControls::OnPauseButtonClicked() {
  SetPaused(true);
  ShowPage(Page::Main);
}

void InPlayControls::OnPauseMenuResumeButtonClicked() {
  ShowPage(Page::Closed);
  SetPaused(false);
}

void InPlayControls::OnPauseMenuRestartButtonClicked() { ShowPage(Page::RestartConfirmation); }

// Asked as the page opens, so a cost that went away meanwhile (an online match that stopped
// counting) is not warned of.
void InPlayControls::OnPauseMenuQuitButtonClicked() {
  if (PauseMenuQuitConfirmationWarningText != nullptr) {
    PauseMenuQuitConfirmationWarningText->Text = QuitWarning();
    PauseMenuQuitConfirmationWarningText->SetActive(!PauseMenuQuitConfirmationWarningText->Text.empty());
  }
  ShowPage(Page::QuitConfirmation);
}

void InPlayControls::OnPauseMenuRestartConfirmationPageCancelButtonClicked() { ShowPage(Page::Main); }

void InPlayControls::OnPauseMenuQuitConfirmationPageCancelButtonClicked() { ShowPage(Page::Main); }

// The pause flag stays set: the game's start clears it once the new game is ready.
void InPlayControls::OnPauseMenuRestartConfirmationPageRestartButtonClicked() {
  ShowObject(PauseMenu, false);
  RestartGame();
}

void InPlayControls::OnPauseMenuQuitConfirmationPageQuitButtonClicked() { QuitGame(); }

void InPlayControls::OnChangeViewButtonClicked() { ShowBowlView(!IsBowlView()); }

void InPlayControls::OnChangeBallButtonClicked(int buttonIndex) {
  const int count = static_cast<int>(ChangeBallButtons.size());
  if (count == 0 || buttonIndex < 0 || buttonIndex >= count) return;
  const int next = (buttonIndex + 1) % count;
  ShowObject(ChangeBallButtons[static_cast<std::size_t>(buttonIndex)], false);
  ShowObject(ChangeBallButtons[static_cast<std::size_t>(next)], true);
  TakeBall(next);
}

void InPlayControls::ShowOnlyChangeBallButton(int buttonIndex) {
  for (std::size_t i = 0; i < ChangeBallButtons.size(); ++i) {
    ShowObject(ChangeBallButtons[i], static_cast<int>(i) == buttonIndex);
  }
}

void InPlayControls::OnBackPressed() {
  auto shown = [](const engine::GameObject* o) { return o != nullptr && o->IsActiveInHierarchy(); };
  if (shown(PauseMenuRestartConfirmationPage)) {
    OnPauseMenuRestartConfirmationPageCancelButtonClicked();
  } else if (shown(PauseMenuQuitConfirmationPage)) {
    OnPauseMenuQuitConfirmationPageCancelButtonClicked();
  } else if (shown(PauseMenu)) {
    OnPauseMenuResumeButtonClicked();
  } else if (shown(PauseButton)) {
    OnPauseButtonClicked();
  }
}

void InPlayControls::ReadBackKey() {
  if (!engine::Input::IsBackPressed()) return;
  const bool isMenuOpen = PauseMenu != nullptr && PauseMenu->IsActiveSelf();
  if (PausingText != nullptr && !AreControlsUsable() && !isMenuOpen && !IsPaused() && IsCurrentPlayerHuman() &&
      !IsGameOver()) {
    isPauseKept = true;
  } else {
    OnBackPressed();
  }
}

void InPlayControls::OpenKeptPause(bool areControlsUsable) {
  if (isPauseKept && (areControlsUsable || IsGameOver())) {
    isPauseKept = false;
    if (areControlsUsable) OnPauseButtonClicked();
  }
  ShowObject(PausingText, isPauseKept);
}
