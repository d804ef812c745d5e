// The main menu's private matches on the local network: hosting (the page that shows this
// device's code while it waits), the list of hosts found with their codes, the page where the
// joiner checks the chosen host's code once before joining, and the page that says why a match
// on the network failed.
#include "engine/ui/button.h"
#include "engine/ui/text_widget.h"
#include "online/online_versus_lobby.h"
#include "frontend/main_menu_scene_manager.h"
#include "online/online_versus_network_lobby.h"

namespace {

void ShowNetworkWidget(engine::GameObject* object, bool isShown) {
  if (object != nullptr) object->SetActive(isShown);
}

bool IsNetworkPageShown(const engine::GameObject* page) { return page != nullptr && page->IsActiveSelf(); }

void SetNetworkText(engine::TextWidget* text, const std::string& value) {
  if (text != nullptr) text->Text = value;
}

// What the client's reason for a lost connection means to the player.

}  // namespace

void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageHostOnNetworkButtonClicked() {
  if (NetworkLobby == nullptr) return;
  std::string code;
  std::string error;
  if (!NetworkLobby->HostOnNetwork(code, error)) {
    ShowNetworkMatchFailed(TenPinGameOnlineVersusPrivateMatchPage, "This device cannot host on the network",
                           "The game could not be hosted: " + error + ".");
    return;
  }
  ShowPage(TenPinGameOnlineVersusPrivateMatchPage, TenPinGameOnlineVersusNetworkHostPage);
  SetNetworkText(TenPinGameOnlineVersusNetworkHostPageCodeText, code);
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkHostPageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusNetworkHostPage, TenPinGameOnlineVersusPrivateMatchPage);
  LeaveNetworkMatch();
}

void MainMenuSceneManager::LeaveNetworkMatch() {
  isJoiningNetworkHost = false;
  if (OnlineVersus == nullptr) return;
  // Back on the configured service, so the mode page's matches work as before.
  OnlineVersus->DisconnectOnlineVersusMasterServer();
  OnlineVersus->ConnectOnlineVersusMasterServer();
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusPrivateMatchPageFindOnNetworkButtonClicked() {
  if (NetworkLobby == nullptr) return;
  std::string error;
  if (!NetworkLobby->StartFindingOnNetwork(error)) {
    ShowNetworkMatchFailed(TenPinGameOnlineVersusPrivateMatchPage, "Nothing can be found on the network",
                           "This device cannot look for games: " + error + ".");
    return;
  }
  shownNetworkHosts.clear();
  ShowPage(TenPinGameOnlineVersusPrivateMatchPage, TenPinGameOnlineVersusNetworkListPage);
  RefreshNetworkHostList();
}

void MainMenuSceneManager::RefreshNetworkHostList() {
  if (NetworkLobby == nullptr || !IsNetworkPageShown(TenPinGameOnlineVersusNetworkListPage)) return;
  std::vector<services::LanFoundHost> hosts = NetworkLobby->HostsOnNetwork();
  if (hosts.size() > NetworkHostRows) hosts.resize(NetworkHostRows);
  SetNetworkText(TenPinGameOnlineVersusNetworkListPageStatusText,
                 hosts.empty() ? "Looking for players hosting on this network\xE2\x80\xA6"
                               : "Tap the host. Their screen shows the same code.");
  for (std::size_t row = 0; row < NetworkHostRows; ++row) {
    const bool isShown = row < hosts.size();
    ShowNetworkWidget(TenPinGameOnlineVersusNetworkListPageHostButtons[row], isShown);
    ShowNetworkWidget(TenPinGameOnlineVersusNetworkListPageHostCodeTexts[row], isShown);
    if (!isShown) continue;
    const services::LanFoundHost& host = hosts[row];
    SetNetworkText(TenPinGameOnlineVersusNetworkListPageHostNameTexts[row], host.Advert.Nickname);
    std::string code = "Code " + host.Code;
    switch (NetworkLobby->TrustOfHost(host)) {
      case services::LanHostPins::Trust::Pinned: code += "  (trusted)"; break;
      case services::LanHostPins::Trust::KeyDiffers: code += "  (not the key you trusted)"; break;
      case services::LanHostPins::Trust::Unknown: break;
    }
    SetNetworkText(TenPinGameOnlineVersusNetworkListPageHostCodeTexts[row], code);
  }
  shownNetworkHosts = std::move(hosts);
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkListPageHostButtonClicked(std::size_t row) {
  if (NetworkLobby == nullptr || row >= shownNetworkHosts.size()) return;
  chosenNetworkHost = shownNetworkHosts[row];
  isJoiningNetworkHost = false;
  ShowPage(TenPinGameOnlineVersusNetworkListPage, TenPinGameOnlineVersusNetworkConfirmPage);
  ShowNetworkHostChoice();
  // A host trusted before is joined at once: its code was checked the first time.
  if (NetworkLobby->TrustOfHost(*chosenNetworkHost) == services::LanHostPins::Trust::Pinned) {
    OnTenPinGameOnlineVersusNetworkConfirmPageJoinButtonClicked();
  }
}

void MainMenuSceneManager::ShowNetworkHostChoice() {
  if (!chosenNetworkHost) return;
  const services::LanFoundHost& host = *chosenNetworkHost;
  const std::string& name = host.Advert.Nickname;
  SetNetworkText(TenPinGameOnlineVersusNetworkConfirmPageNameText, name);
  SetNetworkText(TenPinGameOnlineVersusNetworkConfirmPageCodeText, host.Code);
  const bool isKeyDifferent = NetworkLobby != nullptr &&
                              NetworkLobby->TrustOfHost(host) == services::LanHostPins::Trust::KeyDiffers;
  std::string message;
  std::string join = "Codes Match: Join";
  if (isJoiningNetworkHost) {
    message = "Joining " + name + "'s game\xE2\x80\xA6";
  } else if (isKeyDifferent) {
    message = "This is not the key you trusted for " + name +
              " before. It may be another device using that name. If " + name +
              " reinstalled the game, forget the old key and check the code again.";
    join = "Forget Old Key";
  } else {
    message = "Check that " + name + "'s screen shows this code, letter for letter. Join only if it does.";
  }
  SetNetworkText(TenPinGameOnlineVersusNetworkConfirmPageMessageText, message);
  SetNetworkText(TenPinGameOnlineVersusNetworkConfirmPageJoinButtonText, join);
  if (TenPinGameOnlineVersusNetworkConfirmPageJoinButton != nullptr) {
    TenPinGameOnlineVersusNetworkConfirmPageJoinButton->Interactable = !isJoiningNetworkHost;
  }
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkConfirmPageJoinButtonClicked() {
  if (NetworkLobby == nullptr || !chosenNetworkHost || isJoiningNetworkHost) return;
  if (NetworkLobby->TrustOfHost(*chosenNetworkHost) == services::LanHostPins::Trust::KeyDiffers) {
    // The player checks the new code before anything is trusted.
    NetworkLobby->ForgetHostOnNetwork(chosenNetworkHost->Advert.Nickname);
    ShowNetworkHostChoice();
    return;
  }
  isJoiningNetworkHost = NetworkLobby->JoinHostOnNetwork(*chosenNetworkHost);
  ShowNetworkHostChoice();
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkConfirmPageBackButtonClicked() {
  const bool wasJoining = isJoiningNetworkHost;
  chosenNetworkHost.reset();
  if (wasJoining) {
    ShowPage(TenPinGameOnlineVersusNetworkConfirmPage, TenPinGameOnlineVersusPrivateMatchPage);
    LeaveNetworkMatch();
    return;
  }
  ShowPage(TenPinGameOnlineVersusNetworkConfirmPage, TenPinGameOnlineVersusNetworkListPage);
  RefreshNetworkHostList();
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkListPageBackButtonClicked() {
  if (NetworkLobby != nullptr) NetworkLobby->StopFindingOnNetwork();
  ShowPage(TenPinGameOnlineVersusNetworkListPage, TenPinGameOnlineVersusPrivateMatchPage);
}

void MainMenuSceneManager::OnTenPinGameOnlineVersusNetworkFailedPageBackButtonClicked() {
  ShowPage(TenPinGameOnlineVersusNetworkFailedPage, TenPinGameOnlineVersusPrivateMatchPage);
}

void MainMenuSceneManager::ShowNetworkMatchFailed(engine::GameObject* from, const std::string& headline,
                                                  const std::string& message) {
  ShowPage(from, TenPinGameOnlineVersusNetworkFailedPage);
  SetNetworkText(TenPinGameOnlineVersusNetworkFailedPageHeadlineText, headline);
  SetNetworkText(TenPinGameOnlineVersusNetworkFailedPageMessageText, message);
}

void MainMenuSceneManager::OnOnlineVersusNetworkMatchFailed(const std::string& reason, bool isKeyNotTrusted) {
  engine::GameObject* shown = nullptr;
  for (engine::GameObject* page : {TenPinGameOnlineVersusNetworkHostPage, TenPinGameOnlineVersusNetworkConfirmPage,
                                   TenPinGameOnlineVersusPrivateMatchWaitingPage}) {
    if (IsNetworkPageShown(page)) shown = page;
  }
  const bool wasJoining = isJoiningNetworkHost;
  isJoiningNetworkHost = false;
  if (shown == nullptr) return;
  const std::string name = chosenNetworkHost ? chosenNetworkHost->Advert.Nickname : std::string("the host");
  if (wasJoining && isKeyNotTrusted) {
    ShowNetworkMatchFailed(shown, "The host's key is not the one trusted",
                           "The device that answered for " + name +
                               " does not hold the key of the code you checked, so the game did not connect.");
  } else if (wasJoining) {
    ShowNetworkMatchFailed(shown, "No game at " + name, "The host did not let this device in: " + reason + ".");
  } else {
    ShowNetworkMatchFailed(shown, "The game on this network ended", "The connection ended: " + reason + ".");
  }
  LeaveNetworkMatch();
}
