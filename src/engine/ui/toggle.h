// An on/off switch: a click flips it, and every change of its value is reported.
#pragma once
#include <string>

#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
  explicit Toggle(std::string name = "Toggle") : Selectable(std::move(name)) {}

  std::string TextureName;      // empty: plain colour
  Widget* Checkmark = nullptr;  // shown exactly while the toggle is on (a child of the toggle)
  UiEvent<bool> OnValueChanged;

  bool IsOn() const { return isOn; }
  // Sets the value; a change is reported to the listeners, whoever made it.
  void SetIsOn(bool value);
  // Sets the value without telling the listeners.
  void SetIsOnWithoutNotify(bool value);

  void PointerClick() override;

private:
  bool isOn = false;
};

}  // namespace engine
