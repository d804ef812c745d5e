#include "frontend/main_menu_consent_dialog.h"

#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "frontend/main_menu_widgets.h"
#include "services/advertising_service.h"

namespace {
using namespace menu_style;

constexpr int DialogSortOrder = 90;

const char* ChoiceDescription(services::ConsentChoice choice) {
  switch (choice) {
    case services::ConsentChoice::Granted:
      return "Your choice: allowed";
    case services::ConsentChoice::Denied:
      return "Your choice: not allowed";
    case services::ConsentChoice::NotAnswered:
      break;
  }
  return "Your choice: not answered yet";
}
}  // namespace

MainMenuConsentDialog::MainMenuConsentDialog(services::AdvertisingService& service_)
    : engine::Canvas("ConsentDialog"), service(service_) {
  SortOrder = DialogSortOrder;
  auto& dialog = AddChild<engine::Widget>("ConsentDialogScreen");
  dialog.Stretch();
  AddPanel(dialog, "ConsentDialogShade", {0, 0, 0, 0.72f});
  auto& panel = dialog.AddChild<engine::Widget>("ConsentDialogPanel");
  panel.Place(Center, {0, 0}, {940, 760});
  AddPanel(panel, "ConsentDialogBacking", {0.07f, 0.08f, 0.13f, 0.98f});
  AddText(panel, "ConsentDialogTitle", "Privacy Settings", TopCenter, {0, 24}, {900, 90}, TitleFontSize, Gold, true);
  auto& message = AddText(panel, "ConsentDialogMessage",
                          "May the advertising network use data from this device to personalise what it shows "
                          "you? You can change this at any time.",
                          TopCenter, {0, 140}, {840, 220}, 36, Cream);
  message.WordWrap = true;
  ChoiceText = &AddText(panel, "ConsentDialogChoiceText", "", TopCenter, {0, 380}, {840, 60}, 36, Sky);
  // The two choices look alike: neither is pushed on the player.
  AddButton(panel, "ConsentDialogAllowButton", "Allow", TopCenter, {-215, 480}, {400, ButtonHeight},
            [this] { OnConsentDialogAllowButtonClicked(); });
  AddButton(panel, "ConsentDialogDenyButton", "Don't Allow", TopCenter, {215, 480}, {400, ButtonHeight},
            [this] { OnConsentDialogDenyButtonClicked(); });
  AddButton(panel, "ConsentDialogCloseButton", "Close", TopCenter, {0, 610}, {400, ButtonHeight},
            [this] { OnConsentDialogCloseButtonClicked(); });
  dialog.SetActive(false);
  Dialog = &dialog;
  service.SetConsentDialog([this](std::function<void()> closed) { Show(std::move(closed)); });
}

MainMenuConsentDialog::~MainMenuConsentDialog() {
  service.SetConsentDialog(nullptr);
  if (closedCallback) {
    auto closed = std::move(closedCallback);
    closedCallback = nullptr;
    closed();
  }
}

void MainMenuConsentDialog::Show(std::function<void()> closed) {
  if (closedCallback) {
    // Already open: the earlier opener hears of the close as well.
    auto earlier = std::move(closedCallback);
    closedCallback = [earlier = std::move(earlier), closed = std::move(closed)] {
      earlier();
      if (closed) closed();
    };
  } else {
    closedCallback = std::move(closed);
  }
  ChoiceText->Text = ChoiceDescription(service.Choice());
  Dialog->SetActive(true);
}

bool MainMenuConsentDialog::IsShown() const { return Dialog->IsActiveSelf(); }

void MainMenuConsentDialog::OnConsentDialogAllowButtonClicked() {
  service.SetConsentChoice(services::ConsentChoice::Granted);
  Close();
}

void MainMenuConsentDialog::OnConsentDialogDenyButtonClicked() {
  service.SetConsentChoice(services::ConsentChoice::Denied);
  Close();
}

void MainMenuConsentDialog::OnConsentDialogCloseButtonClicked() { Close(); }

void MainMenuConsentDialog::Close() {
  Dialog->SetActive(false);
  if (closedCallback) {
    auto closed = std::move(closedCallback);
    closedCallback = nullptr;
    closed();
  }
}
