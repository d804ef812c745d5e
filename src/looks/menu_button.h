// Tints a button's text label the way the button itself is tinted, so the label dims with a
// disabled button and darkens with a pressed one. It lives as a child of its button.
#pragma once
#include <memory>

#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"

class MenuButton : public engine::GameObject {
public:
  // Adds a MenuButton to the button; the label (the first text widget under the button) must
  // already be there.
  static MenuButton& Attach(engine::Button& button);
  explicit MenuButton(engine::Button& button);

  engine::TextWidget* Label() const { return txt; }

  void OnEnable() override;
  // Recolours the label once when game code changed the button's interactable state.
  void OnFrame(float deltaTime) override;

private:
  enum class Transition { Normal, Highlighted, Pressed };
  // The label takes baseColor times the transition colour (the disabled one whenever the
  // button is not interactable) times the colour multiplier.
  void Tint(Transition whenInteractable);

  engine::TextWidget* txt = nullptr;
  engine::Color baseColor;
  engine::Button* btn;
  bool interactableDelay;
  // The button's listeners hold a weak reference, so they do nothing once this is gone.
  std::shared_ptr<MenuButton*> self;
};
