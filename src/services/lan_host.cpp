#include "services/lan_host.h"

#include "engine/log.h"
#include "services/lan_code.h"

namespace services {

std::string LanInstanceName(const std::string& nickname, const std::string& code) {
  // A DNS label holds 63 bytes: the nickname is cut at a character boundary to leave room.
  const std::string suffix = " (" + code.substr(0, LanCodeGroupLetters) + ")";
  std::string name = nickname;
  const std::size_t room = 63 - suffix.size();
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return name + suffix;
}

std::unique_ptr<LanHost> LanHost::Start(const rooms::KeyPair& keys, const std::string& nickname,
                                        const std::string& roomName, std::string& error) {
  std::unique_ptr<LanHost> host(new LanHost());
  rooms::ServerSettings settings;
  settings.ListenHost = "0.0.0.0";
  settings.Keys = keys;
  settings.StatsSeconds = 60;
  settings.Port = PreferredPort;
  host->server = rooms::RoomServerThread::Start(settings, error);
  if (host->server == nullptr) {
    settings.Port = 0;
    host->server = rooms::RoomServerThread::Start(settings, error);
  }
  if (host->server == nullptr) {
    error = "the room server cannot listen on the network: " + error;
    return nullptr;
  }
  host->code = LanCodeOfKey(keys.Public);
  host->roomName = roomName;
  LanAdvertisement advert;
  advert.InstanceName = LanInstanceName(nickname, host->code);
  advert.Nickname = nickname;
  advert.RoomName = roomName;
  advert.Key = keys.Public;
  advert.Port = host->server->Port();
  host->advertiser = LanAdvertiser::Start(advert, error);
  if (host->advertiser == nullptr) {
    error = "this device cannot be found on the network: " + error;
    return nullptr;
  }
  engine::LogInfo("Hosting on this network on port " + std::to_string(host->Port()) + " as \"" +
                  advert.InstanceName + "\", code " + host->code + ".");
  return host;
}

LanHost::~LanHost() {
  advertiser.reset();
  server.reset();
}

}  // namespace services
