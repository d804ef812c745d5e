// A button: a selectable rectangle (colour, optional texture) with a click event.
#pragma once
#include <string>

#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
public:
  explicit Button(std::string name = "Button") : Selectable(std::move(name)) {}

  std::string TextureName;  // empty: plain colour
  UiEvent<> OnClick;

  // Clicks only while interactable.
  void PointerClick() override {
    if (IsInteractable()) OnClick.Invoke();
  }
};

}  // namespace engine
