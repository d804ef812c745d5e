#include "engine/ui/selectable.h"

namespace engine {
namespace {
std::uint64_t NextSerialNumber() {
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

Selectable::Selectable(std::string name) : Graphic(std::move(name)), serialNumber(NextSerialNumber()) {}

bool Selectable::IsInteractable() const {
  return Interactable && IsActiveInHierarchy() && GroupsAllowInteraction();
}

engine::Color Selectable::TintColor() const {
  engine::Color tint = Colors.NormalColor;
  if (!IsInteractable()) {
    tint = Colors.DisabledColor;
  } else if (isPointerDown && isPointerInside) {
    tint = Colors.PressedColor;
  } else if (isPointerInside) {
    tint = Colors.HighlightedColor;
  }
  return tint * Colors.ColorMultiplier;
}

void Selectable::PointerEnter() {
  isPointerInside = true;
  OnPointerEnter.Invoke();
}

void Selectable::PointerDown() {
  isPointerDown = true;
  OnPointerDown.Invoke();
}

void Selectable::PointerUp() {
  isPointerDown = false;
  OnPointerUp.Invoke();
}

void Selectable::PointerExit() {
  isPointerInside = false;
  OnPointerExit.Invoke();
}

void Selectable::OnDisable() {
  isPointerInside = false;
  isPointerDown = false;
}

}  // namespace engine
