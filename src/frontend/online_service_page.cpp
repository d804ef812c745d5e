// The online service page: which server online play connects to, and a box that takes a pasted
// invite (sixtyfeet://HOST:PORT/KEY), checks it and saves it. The shipped setting stays as it is;
// "Forget Invite" goes back to it.
#include "engine/storage.h"
#include "engine/ui/text_widget.h"
#include "online/online_versus_lobby.h"
#include "frontend/main_menu_scene_manager.h"
#include "frontend/text_entry_box.h"
#include "services/service_address.h"
#include "services/services_config.h"

namespace {

void SetLine(engine::TextWidget* text, const std::string& line) {
  if (text != nullptr) text->Text = line;
}

// What the next connection will use, in the player's words.
std::string CurrentServiceLine() {
  const services::RoomsServiceConfig& rooms = services::ServicesConfig::Shipped().Rooms;
  if (!rooms.IsEnabled) return "This version has no online service.";
  if (rooms.IsFromCommandLine) return rooms.Server + ", set on the command line";
  if (auto saved = services::SavedServiceInvite::Load(engine::Storage::DataFolder())) {
    return saved->Address.ToString() + ", from your invite";
  }
  if (rooms.IsEmbedded()) return "This game's own server on this machine";
  return rooms.Server;
}

}  // namespace

void MainMenuSceneManager::ShowOnlineServicePage(engine::GameObject* from) {
  onlineServicePageReturn = from;
  ShowPage(from, CustomizeOnlineServicePage);
  if (CustomizeOnlineServicePageInviteBox != nullptr) CustomizeOnlineServicePageInviteBox->SetText("");
  SetLine(CustomizeOnlineServicePageStatusText, "");
  ShowCurrentOnlineService();
}

void MainMenuSceneManager::ShowCurrentOnlineService() {
  SetLine(CustomizeOnlineServicePageCurrentText, CurrentServiceLine());
}

void MainMenuSceneManager::OnCustomizePageOnlineServiceButtonClicked() { ShowOnlineServicePage(CustomizePage); }

void MainMenuSceneManager::OnTenPinGameOnlineVersusUnavailablePageOnlineServiceButtonClicked() {
  ShowOnlineServicePage(TenPinGameOnlineVersusUnavailablePage);
}

void MainMenuSceneManager::OnCustomizeOnlineServicePageSaveButtonClicked() {
  if (CustomizeOnlineServicePageInviteBox == nullptr) return;
  std::string problem;
  const auto invite = services::ParseInvite(CustomizeOnlineServicePageInviteBox->Text(), problem);
  if (!invite) {
    SetLine(CustomizeOnlineServicePageStatusText, problem + ".");
    return;
  }
  if (!services::SavedServiceInvite::Save(engine::Storage::DataFolder(), *invite)) {
    SetLine(CustomizeOnlineServicePageStatusText, "The invite could not be saved on this device.");
    return;
  }
  // The next press of Online Versus connects to the new server, not the one still open.
  if (OnlineVersus != nullptr) OnlineVersus->DisconnectOnlineVersusMasterServer();
  CustomizeOnlineServicePageInviteBox->SetText("");
  SetLine(CustomizeOnlineServicePageStatusText, "Saved. Online play now connects to " + invite->Address.ToString() + ".");
  ShowCurrentOnlineService();
}

void MainMenuSceneManager::OnCustomizeOnlineServicePageForgetInviteButtonClicked() {
  if (!services::SavedServiceInvite::Forget(engine::Storage::DataFolder())) {
    SetLine(CustomizeOnlineServicePageStatusText, "The saved invite could not be removed from this device.");
    return;
  }
  if (OnlineVersus != nullptr) OnlineVersus->DisconnectOnlineVersusMasterServer();
  SetLine(CustomizeOnlineServicePageStatusText, "Online play uses this version's own setting again.");
  ShowCurrentOnlineService();
}

void MainMenuSceneManager::OnCustomizeOnlineServicePageBackButtonClicked() {
  ShowPage(CustomizeOnlineServicePage, onlineServicePageReturn != nullptr ? onlineServicePageReturn : CustomizePage);
}
