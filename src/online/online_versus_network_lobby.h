// Private matches on the local network, as the main menu's pages ask for them: hosting a room
// that other devices find, finding the hosts, and joining one once its code is trusted.
#pragma once
#include <string>
#include <vector>

#include "services/lan_discovery.h"
#include "services/lan_host_pins.h"

class OnlineVersusNetworkLobby {
public:
  virtual ~OnlineVersusNetworkLobby() = default;

  // Hosts a private room on this network and joins it; the code to show, or false with the
  // reason in error (no network, the port cannot be opened).
  virtual bool HostOnNetwork(std::string& code, std::string& error) = 0;
  virtual void StopHostingOnNetwork() = 0;
  // Starts looking for hosts; false with the reason when this device has no network to look on.
  virtual bool StartFindingOnNetwork(std::string& error) = 0;
  virtual void StopFindingOnNetwork() = 0;
  virtual std::vector<services::LanFoundHost> HostsOnNetwork() const = 0;
  virtual services::LanHostPins::Trust TrustOfHost(const services::LanFoundHost& host) const = 0;
  // Joins the host's room and trusts its key from now on: the player has checked its code (or
  // trusted it before). False, nothing done, when a host of that name had another key.
  virtual bool JoinHostOnNetwork(const services::LanFoundHost& host) = 0;
  // Forgets the key trusted for that name, so its code is checked again.
  virtual void ForgetHostOnNetwork(const std::string& nickname) = 0;
};
