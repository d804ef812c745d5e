#include "engine/ui/toggle.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
  if (value == isOn) return;
  SetIsOnWithoutNotify(value);
  OnValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn = value;
  if (Checkmark != nullptr) Checkmark->SetActive(value);
}

void Toggle::PointerClick() {
  if (IsInteractable()) SetIsOn(!isOn);
}

}  // namespace engine
