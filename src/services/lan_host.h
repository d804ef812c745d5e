// Hosting a private room for the local network: a room server of this game listening on every
// interface (the embedded server otherwise listens on loopback only) with the key of the
// embedded server, and its DNS-SD advertisement, for as long as this object lives.
#pragma once
#include <memory>
#include <string>

#include "server/room_server.h"
#include "services/lan_discovery.h"

namespace services {

class LanHost {
public:
  // Tries this port first so a firewall rule can name it; any free port when it is taken.
  static constexpr std::uint16_t PreferredPort = 47601;

  // Starts the server and the advertisement; null with the reason in error.
  static std::unique_ptr<LanHost> Start(const rooms::KeyPair& keys, const std::string& nickname,
                                        const std::string& roomName, std::string& error);
  ~LanHost();

  std::uint16_t Port() const { return server->Port(); }
  const rooms::PublicKey& Key() const { return server->ServerPublicKey(); }
  const std::string& Code() const { return code; }
  const std::string& RoomName() const { return roomName; }
  // The room is full: no one else needs to find it. The server stays for the game.
  void StopAdvertising() { advertiser.reset(); }

private:
  LanHost() = default;
  std::unique_ptr<rooms::RoomServerThread> server;
  std::unique_ptr<LanAdvertiser> advertiser;
  std::string code;
  std::string roomName;
};

// The name the host takes on the network: its nickname and the code's first group, so two
// players of one name on one network still have two names.
std::string LanInstanceName(const std::string& nickname, const std::string& code);

}  // namespace services
