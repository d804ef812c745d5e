// Shows or hides a scene object that a scene may lack (optional scene values are null).
#pragma once
#include "engine/game_object.h"

inline void ShowObject(engine::GameObject* object, bool shown) {
  if (object != nullptr) object->SetActive(shown);
}
