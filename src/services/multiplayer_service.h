// The room service as the game uses it: the multiplayer client and where it connects. With the
// shipped "embedded" setting the client looks for a room server on the loopback port and, when
// none answers within half a second, this process hosts one and connects to it, so two copies
// of the game on one machine meet with nothing started by hand.
#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/room_server.h"
#include "services/rooms_client.h"
#include "services/service_address.h"
#include "services/services_config.h"

namespace services {

class MultiplayerService {
public:
  // An empty dataFolder means the game's data folder (where a saved invite lives); an empty
  // keyFolder means this user's folder (EmbeddedKeyFolder), so every copy of the game of this
  // user on this machine trusts the same embedded server, whatever its data folder.
  MultiplayerService(RoomsServiceConfig config, std::filesystem::path dataFolder = {},
                     std::filesystem::path keyFolder = {});
  ~MultiplayerService();

  RoomsClient& Client() { return client; }
  // Online play is switched off in this build's settings.
  bool IsEnabled() const { return config.IsEnabled; }
  // Connects the client to the configured server unless it is connected already; false with a
  // log line when it is, or when the settings cannot be used (SettingsProblem() then says why).
  bool Connect();
  const std::string& SettingsProblem() const { return settingsProblem; }
  // The folder of a saved invite.
  std::filesystem::path DataFolder() const;
  // Connects the client to this server in place of the configured one (a host found on the
  // local network, or this game's own server for it); false when already connected.
  bool ConnectTo(const RoomsServerAddress& server);
  // The embedded server's key pair, which a host on the local network uses too, so a player who
  // trusted its code once meets the same key next time; nullopt with a log line when unusable.
  std::optional<rooms::KeyPair> EmbeddedServerKeys();
  bool IsHostingServer() const;
  // The loopback port of the embedded default (SIXTYFEET_ROOMS_PORT overrides the configured
  // one, so parallel test runs do not meet each other).
  std::uint16_t EmbeddedPort() const;

  static constexpr double EmbeddedAnswerSeconds = 0.5;

private:
  bool HostEmbeddedServer(const rooms::KeyPair& keys);

  RoomsServiceConfig config;
  std::filesystem::path dataFolder;
  std::filesystem::path keyFolder;
  std::string settingsProblem;
  mutable std::mutex hostMutex;
  std::unique_ptr<rooms::RoomServerThread> embeddedServer;
  // Last, so its network thread (which may start the embedded server) stops first.
  RoomsClient client;
};

}  // namespace services
