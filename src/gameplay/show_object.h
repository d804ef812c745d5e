// Shows or hides a scene object that a scene may lack (optional scene values are null).
#pragma once
#include <functional>

#include "engine/game_object.h"

inline void ShowObject(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}

// The pause menu on one of its pages, or closed; the other pages hidden. Any of them may be absent.
enum class PauseMenuPage { Closed, Main, RestartConfirmation, QuitConfirmation };
inline void ShowPauseMenuPage(engine::GameObject* menu, engine::GameObject* mainPage, engine::GameObject* restartPage,
                              engine::GameObject* quitPage, PauseMenuPage page) {
  ShowObject(menu, page != PauseMenuPage::Closed);
  if (page == PauseMenuPage::Closed) return;
  ShowObject(mainPage, page == PauseMenuPage::Main);
  ShowObject(restartPage, page == PauseMenuPage::RestartConfirmation);
  ShowObject(quitPage, page == PauseMenuPage::QuitConfirmation);
}

// The back key works a game's pause menu as its buttons do: it steps back from a confirmation
// page, resumes from the menu's first page, and opens the menu whenever the pause button is there.
struct PauseMenuBackKeyParts {
  const engine::GameObject* RestartConfirmationPage = nullptr;
  const engine::GameObject* QuitConfirmationPage = nullptr;
  const engine::GameObject* Menu = nullptr;
  const engine::GameObject* PauseButton = nullptr;
};
struct PauseMenuBackKeyActions {
  std::function<void()> CancelRestart, CancelQuit, Resume, Pause;
};
inline void PressBackInPauseMenu(const PauseMenuBackKeyParts& parts, const PauseMenuBackKeyActions& actions) {
  auto shown = [](const engine::GameObject* o) { return o != nullptr && o->IsActiveInHierarchy(); };
  if (shown(parts.RestartConfirmationPage)) {
    actions.CancelRestart();
  } else if (shown(parts.QuitConfirmationPage)) {
    actions.CancelQuit();
  } else if (shown(parts.Menu)) {
    actions.Resume();
  } else if (shown(parts.PauseButton)) {
    actions.Pause();
  }
}
