#include "services/multiplayer_service.h"

#include <cstdlib>

#include "engine/log.h"
#include "engine/storage.h"

namespace services {

MultiplayerService::MultiplayerService(RoomsServiceConfig c, std::filesystem::path folder)
    : config(std::move(c)), dataFolder(std::move(folder)) {}

MultiplayerService::~MultiplayerService() = default;

std::uint16_t MultiplayerService::EmbeddedPort() const {
  if (const char* env = std::getenv("SIXTYFEET_ROOMS_PORT")) {
    std::string host;
    std::uint16_t port = 0;
    if (rooms::ParseHostPort(std::string("x:") + env, host, port)) return port;
    engine::LogError(std::string("SIXTYFEET_ROOMS_PORT is not a port number: ") + env);
  }
  return static_cast<std::uint16_t>(config.EmbeddedPort);
}

bool MultiplayerService::IsHostingServer() const {
  std::lock_guard lock(hostMutex);
  return embeddedServer != nullptr;
}

bool MultiplayerService::HostEmbeddedServer(const rooms::KeyPair& keys) {
  std::lock_guard lock(hostMutex);
  if (embeddedServer != nullptr) return true;
  rooms::ServerSettings settings;
  settings.ListenHost = "127.0.0.1";
  settings.Port = EmbeddedPort();
  settings.Keys = keys;
  settings.StatsSeconds = 60;
  std::string error;
  embeddedServer = rooms::RoomServerThread::Start(std::move(settings), error);
  // When the port is taken, another copy of the game has just started its server: try it again.
  return true;
}

std::optional<rooms::KeyPair> MultiplayerService::EmbeddedServerKeys() {
  const std::filesystem::path folder = dataFolder.empty() ? engine::Storage::DataFolder() : dataFolder;
  rooms::KeyFile key = rooms::LoadOrCreateKeyFile(folder / KeyFileName);
  if (!key.Keys) engine::LogError("Online play cannot start: " + key.Error + ".");
  return key.Keys;
}

bool MultiplayerService::ConnectTo(const RoomsServerAddress& server) {
  if (client.IsConnected()) return false;
  RoomsConnectSettings settings;
  settings.AppVersion = config.AppVersion;
  settings.Server = server;
  return client.Connect(std::move(settings));
}

bool MultiplayerService::Connect() {
  if (client.IsConnected()) return false;
  RoomsConnectSettings settings;
  settings.AppVersion = config.AppVersion;
  if (config.IsEmbedded()) {
    const auto key = EmbeddedServerKeys();
    if (!key) return false;
    settings.Server.Host = "127.0.0.1";
    settings.Server.Port = EmbeddedPort();
    settings.Server.Key = key->Public;
    settings.AnswerSeconds = EmbeddedAnswerSeconds;
    // The server the retry meets may be another copy's, started a moment ago on a busy machine.
    settings.RetryAnswerSeconds = 5;
    const rooms::KeyPair keys = *key;
    settings.OnNoAnswer = [this, keys] { return HostEmbeddedServer(keys); };
  } else {
    const auto pinned = rooms::PublicKeyFromHex(config.PublicKey);
    if (!rooms::ParseHostPort(config.Server, settings.Server.Host, settings.Server.Port) || !pinned) {
      engine::LogError("Online play cannot start: the room server " + config.Server +
                       " needs its public key (64 hex digits) in the rooms settings.");
      return false;
    }
    settings.Server.Key = *pinned;
  }
  return client.Connect(std::move(settings));
}

}  // namespace services
