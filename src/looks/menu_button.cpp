#include "looks/menu_button.h"

#include "engine/log.h"

namespace {
engine::TextWidget* FirstTextUnder(engine::GameObject& object) {
  for (const auto& child : object.Children()) {
    if (auto* text = dynamic_cast<engine::TextWidget*>(child.get())) return text;
    if (auto* text = FirstTextUnder(*child)) return text;
  }
  return nullptr;
}
}  // namespace

MenuButton& MenuButton::Attach(engine::Button& button) { return button.AddChild<MenuButton>(button); }

MenuButton::MenuButton(engine::Button& button)
    : engine::GameObject("MenuButton"), btn(&button), interactableDelay(button.Interactable),
      self(std::make_shared<MenuButton*>(this)) {
  txt = FirstTextUnder(button);
  if (txt == nullptr) {
    engine::LogError("Menu button " + button.Name() + " has no text label to tint.");
  } else {
    baseColor = txt->Color;
  }

  auto on = [weak = std::weak_ptr<MenuButton*>(self)](Transition transition) {
    return [weak, transition] {
      if (auto alive = weak.lock()) {
        if ((*alive)->IsActiveInHierarchy()) (*alive)->Tint(transition);
      }
    };
  };
  button.OnPointerEnter.AddListener(on(Transition::Highlighted));
  button.OnPointerDown.AddListener(on(Transition::Pressed));
  button.OnPointerUp.AddListener(on(Transition::Highlighted));
  button.OnPointerExit.AddListener(on(Transition::Normal));

  // Created active: this is its first enabling.
  Tint(Transition::Normal);
}

void MenuButton::OnEnable() { Tint(Transition::Normal); }

void MenuButton::OnFrame(float /*deltaTime*/) {
  // Compared and stored in one place, so a change made at any moment of a frame is seen once.
  if (btn->Interactable != interactableDelay) Tint(Transition::Normal);
  interactableDelay = btn->Interactable;
}

void MenuButton::Tint(Transition whenInteractable) {
  if (txt == nullptr) return;
  const engine::ColorBlock& colors = btn->Colors;
  engine::Color transition = colors.DisabledColor;
  if (btn->Interactable) {
    switch (whenInteractable) {
      case Transition::Normal: transition = colors.NormalColor; break;
      case Transition::Highlighted: transition = colors.HighlightedColor; break;
      case Transition::Pressed: transition = colors.PressedColor; break;
    }
  }
  txt->Color = baseColor * transition * colors.ColorMultiplier;
}
