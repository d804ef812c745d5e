// The advertising consent dialog, drawn by the game over the main menu when the player opens the
// privacy settings: the current answer and two buttons to change it. It plugs itself into the
// advertising service as its dialog for as long as it lives.
#pragma once
#include <functional>

#include "engine/ui/canvas.h"

namespace engine {
class TextWidget;
class Widget;
}  // namespace engine
namespace services {
class AdvertisingService;
}

class MainMenuConsentDialog : public engine::Canvas {
 public:
  explicit MainMenuConsentDialog(services::AdvertisingService& service);
  // Unplugs from the service; a dialog still open is closed with the answer unchanged.
  ~MainMenuConsentDialog() override;

  void Show(std::function<void()> closed);
  bool IsShown() const;

  void OnConsentDialogAllowButtonClicked();
  void OnConsentDialogDenyButtonClicked();
  void OnConsentDialogCloseButtonClicked();

  engine::Widget* Dialog = nullptr;
  engine::TextWidget* ChoiceText = nullptr;

 private:
  void Close();

  services::AdvertisingService& service;
  std::function<void()> closedCallback;
};
