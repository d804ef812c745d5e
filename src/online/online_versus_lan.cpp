#include "online/online_versus_lan.h"

#include <sodium.h>

#include <cstdio>

#include "engine/log.h"
#include "online/online_versus_session.h"
#include "services/games_service.h"
#include "services/multiplayer_service.h"

OnlineVersusLan::OnlineVersusLan(OnlineVersusSession& session_, services::MultiplayerService& service_)
    : session(session_), service(service_) {}

OnlineVersusLan::~OnlineVersusLan() = default;

services::LanHostPins& OnlineVersusLan::Pins() const {
  if (pins == nullptr) pins = std::make_unique<services::LanHostPins>();
  return *pins;
}

bool OnlineVersusLan::HostOnNetwork(std::string& code, std::string& error) {
  StopFindingOnNetwork();
  host.reset();
  const auto keys = service.EmbeddedServerKeys();
  if (!keys) {
    error = "the room server's key cannot be read";
    return false;
  }
  // A fresh room name each time, so a joiner of the last game left behind is never in the way.
  unsigned char random[4];
  randombytes_buf(random, sizeof random);
  char roomName[16];
  std::snprintf(roomName, sizeof roomName, "lan-%02x%02x%02x%02x", random[0], random[1], random[2], random[3]);
  const std::string nickname = services::GamesService::Instance().SignedInPlayerName();
  host = services::LanHost::Start(*keys, nickname.empty() ? "Player" : nickname, roomName, error);
  if (host == nullptr) {
    engine::LogError("Hosting on this network failed: " + error + ".");
    return false;
  }
  code = host->Code();
  isOnNetwork = true;
  session.ConnectOnlineVersusPrivateRoomOnServer({"127.0.0.1", host->Port(), host->Key()}, host->RoomName());
  return true;
}

void OnlineVersusLan::StopHostingOnNetwork() {
  if (host == nullptr) return;
  engine::LogInfo("Hosting on this network stops.");
  host.reset();
}

bool OnlineVersusLan::StartFindingOnNetwork(std::string& error) {
  if (browser != nullptr) return true;
  browser = services::LanBrowser::Start(error);
  if (browser == nullptr) engine::LogError("Looking for hosts on this network failed: " + error + ".");
  return browser != nullptr;
}

void OnlineVersusLan::StopFindingOnNetwork() { browser.reset(); }

std::vector<services::LanFoundHost> OnlineVersusLan::HostsOnNetwork() const {
  return browser != nullptr ? browser->Hosts() : std::vector<services::LanFoundHost>{};
}

services::LanHostPins::Trust OnlineVersusLan::TrustOfHost(const services::LanFoundHost& found) const {
  return Pins().Check(found.Advert.Nickname, found.Advert.Key);
}

bool OnlineVersusLan::JoinHostOnNetwork(const services::LanFoundHost& found) {
  switch (Pins().Check(found.Advert.Nickname, found.Advert.Key)) {
    case services::LanHostPins::Trust::KeyDiffers:
      engine::LogError("The host \"" + found.Advert.Nickname + "\" at " + found.Address + " shows code " + found.Code +
                       ", not the key trusted for that name: refused.");
      return false;
    case services::LanHostPins::Trust::Unknown:
      Pins().Pin(found.Advert.Nickname, found.Advert.Key);
      break;
    case services::LanHostPins::Trust::Pinned: break;
  }
  StopFindingOnNetwork();
  host.reset();
  engine::LogInfo("Joining \"" + found.Advert.Nickname + "\" at " + found.Address + ":" +
                  std::to_string(found.Advert.Port) + ", code " + found.Code + ".");
  isOnNetwork = true;
  session.ConnectOnlineVersusPrivateRoomOnServer({found.Address, found.Advert.Port, found.Advert.Key},
                                                 found.Advert.RoomName);
  return true;
}

void OnlineVersusLan::ForgetHostOnNetwork(const std::string& nickname) { Pins().Forget(nickname); }

void OnlineVersusLan::OnRoomFull() {
  if (host != nullptr) host->StopAdvertising();
}

void OnlineVersusLan::OnDisconnected() {
  isOnNetwork = false;
  StopFindingOnNetwork();
  StopHostingOnNetwork();
}
