// Shows or hides a scene object that a scene may lack (optional scene values are null).
#pragma once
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
