#include "frontend/url_link_button.h"

#include "engine/url_opener.h"

UrlLinkButton& UrlLinkButton::Attach(engine::Button& button, std::string url) {
  return button.AddChild<UrlLinkButton>(button, std::move(url));
}

UrlLinkButton::UrlLinkButton(engine::Button& button_, std::string url)
    : engine::GameObject("UrlLinkButton"), Url(std::move(url)), button(&button_),
      self(std::make_shared<UrlLinkButton*>(this)) {
  button->OnClick.AddListener([weak = std::weak_ptr<UrlLinkButton*>(self)] {
    if (auto alive = weak.lock()) (*alive)->OnButtonClicked();
  });
}

void UrlLinkButton::OnButtonClicked() {
  if (Url.empty()) return;
  engine::UrlOpener::Open(Url);
}
