// Opens a configured web or store address when its button is clicked. It lives as a child of
// its button.
#pragma once
#include <memory>
#include <string>

#include "engine/game_object.h"
#include "engine/ui/button.h"

class UrlLinkButton : public engine::GameObject {
public:
  static UrlLinkButton& Attach(engine::Button& button, std::string url);
  UrlLinkButton(engine::Button& button, std::string url);

  std::string Url;  // empty: the button does nothing

  void OnButtonClicked();

private:
  engine::Button* button;
  std::shared_ptr<UrlLinkButton*> self;  // the click listener's weak reference
};
