// The part buttons and toggles share: colour transitions for the normal, highlighted, pressed
// and disabled states, an interactable flag, and the pointer events the event system delivers.
//
// Pointer enter, down, up and exit reach a selectable whether or not it is interactable (so a
// label can show the disabled tint on a press); only clicks need it to be interactable.
#pragma once
#include <cstdint>

#include "engine/ui/ui_event.h"
#include "engine/ui/widget.h"

namespace engine {

struct ColorBlock {
  engine::Color NormalColor{1, 1, 1, 1};
  engine::Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
  engine::Color PressedColor{0.78f, 0.78f, 0.78f, 1};
  engine::Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float ColorMultiplier = 1;
};

class Selectable : public Graphic {
public:
  explicit Selectable(std::string name);

  ColorBlock Colors;
  // The widget's own switch; canvas groups around it can also turn interaction off.
  bool Interactable = true;

  // Interactable, active and not in a group that turns interaction off.
  bool IsInteractable() const;
  bool IsPointerInside() const { return isPointerInside; }
  bool IsPointerDown() const { return isPointerDown; }

  // The transition colour of the current state times the colour multiplier.
  engine::Color TintColor() const;
  engine::Color DrawColor() const override { return Color * TintColor(); }

  UiEvent<> OnPointerEnter;
  UiEvent<> OnPointerDown;
  UiEvent<> OnPointerUp;
  UiEvent<> OnPointerExit;

  // Delivered by the event system (or a test); each updates the state, then tells listeners.
  void PointerEnter();
  void PointerDown();
  void PointerUp();
  void PointerExit();
  // A press released over the same widget.
  virtual void PointerClick() {}

  // Never shared by two selectables of one run, so a stale pointer is recognised.
  std::uint64_t SerialNumber() const { return serialNumber; }

protected:
  // A hidden widget forgets the pointer, so it shows its plain state when shown again.
  void OnDisable() override;

private:
  std::uint64_t serialNumber;
  bool isPointerInside = false;
  bool isPointerDown = false;
};

}  // namespace engine
