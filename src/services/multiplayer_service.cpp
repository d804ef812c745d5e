#include "services/multiplayer_service.h"

#include <cstdlib>

#include "engine/log.h"
#include "engine/storage.h"

namespace services {

MultiplayerService::MultiplayerService(RoomsServiceConfig c, std::filesystem::path folder, std::filesystem::path keys)
    : config(std::move(c)), dataFolder(std::move(folder)), keyFolder(std::move(keys)) {}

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

std::filesystem::path MultiplayerService::DataFolder() const {
  return dataFolder.empty() ? engine::Storage::DataFolder() : dataFolder;
}

std::optional<rooms::KeyPair> MultiplayerService::EmbeddedServerKeys() {
  // The same per-user key as the loopback server's, so a player who trusted a host's code once
  // meets the same key next time, whatever data folder either copy runs on.
  const std::filesystem::path folder = keyFolder.empty() ? EmbeddedKeyFolder() : keyFolder;
  rooms::KeyFile key = rooms::LoadOrCreateKeyFile(folder / EmbeddedKeyFileName);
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
  settingsProblem.clear();
  const std::optional<TrustedService> trusted =
      ResolveTrustedService(config, DataFolder(), keyFolder.empty() ? EmbeddedKeyFolder() : keyFolder, EmbeddedPort(),
                            settingsProblem);
  if (!trusted) {
    engine::LogError("Online play cannot start: " + settingsProblem + ".");
    client.ReportFailure({RoomsFailure::SettingsUnusable, {}, settingsProblem});
    return false;
  }
  RoomsConnectSettings settings;
  settings.AppVersion = config.AppVersion;
  settings.Server.Host = trusted->Address.Host;
  settings.Server.Port = trusted->Address.Port;
  settings.Server.Key = trusted->Key;
  if (trusted->EmbeddedKeys) {
    settings.AnswerSeconds = EmbeddedAnswerSeconds;
    // The server the retry meets may be another copy's, started a moment ago on a busy machine.
    settings.RetryAnswerSeconds = 5;
    const rooms::KeyPair keys = *trusted->EmbeddedKeys;
    settings.OnNoAnswer = [this, keys] { return HostEmbeddedServer(keys); };
  }
  return client.Connect(std::move(settings));
}

}  // namespace services
