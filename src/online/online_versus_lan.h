// Private matches on the local network: this device hosting a room that others find by DNS-SD,
// or joining a host it found, trusting the host's key by the short code the player checked.
// Owned by the online session, whose connection it points at the host's room server.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "online/online_versus_network_lobby.h"
#include "services/lan_host.h"
#include "services/lan_host_pins.h"

class OnlineVersusSession;
namespace services {
class MultiplayerService;
}

class OnlineVersusLan final : public OnlineVersusNetworkLobby {
public:
  OnlineVersusLan(OnlineVersusSession& session, services::MultiplayerService& service);
  ~OnlineVersusLan() override;

  bool HostOnNetwork(std::string& code, std::string& error) override;
  void StopHostingOnNetwork() override;
  bool StartFindingOnNetwork(std::string& error) override;
  void StopFindingOnNetwork() override;
  std::vector<services::LanFoundHost> HostsOnNetwork() const override;
  services::LanHostPins::Trust TrustOfHost(const services::LanFoundHost& host) const override;
  bool JoinHostOnNetwork(const services::LanFoundHost& host) override;
  void ForgetHostOnNetwork(const std::string& nickname) override;

  bool IsHosting() const { return host != nullptr; }
  // The connection is to a room server on the local network (this device's or a host's).
  bool IsOnNetwork() const { return isOnNetwork; }
  // The room is full: the host stops advertising it (its server stays for the game).
  void OnRoomFull();
  // The connection ended: hosting and finding stop.
  void OnDisconnected();

private:
  services::LanHostPins& Pins() const;

  OnlineVersusSession& session;
  services::MultiplayerService& service;
  std::unique_ptr<services::LanHost> host;
  std::unique_ptr<services::LanBrowser> browser;
  bool isOnNetwork = false;
  // Read when first needed, so a game that never plays on the network never touches the file.
  mutable std::unique_ptr<services::LanHostPins> pins;
};
