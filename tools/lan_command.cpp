// sixtyfeet-tool lan: the local network's side of private matches, as the game sees it.
//   lan browse: lists the hosts that answer for a few seconds, one JSON line each;
//   lan advertise: announces a room server (say a sixtyfeet-rooms listening on the network)
//   under a nickname, room and key, for a few seconds.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "server/limits.h"
#include "server/secure_channel.h"
#include "services/lan_discovery.h"
#include "services/lan_host.h"
#include "services/lan_code.h"
#include "tool_command.h"

namespace {

constexpr const char* LanUsage =
    "lan browse [--seconds S]\n"
    "        lists the games hosted on this network (DNS-SD over multicast DNS), one JSON line each\n"
    "  lan advertise --nick NICK --room NAME --key HEX --port PORT [--seconds S]\n"
    "        announces a room server on this network for S seconds (10 by default)";

constexpr long MaxLanSeconds = 3600;

int RunLanBrowse(double seconds) {
  std::string error;
  auto browser = services::LanBrowser::Start(error);
  if (browser == nullptr) {
    std::fprintf(stderr, "sixtyfeet-tool: cannot look for hosts: %s\n", error.c_str());
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  for (const services::LanFoundHost& host : browser->Hosts()) {
    const nlohmann::ordered_json line = {{"nick", host.Advert.Nickname},   {"instance", host.Advert.InstanceName},
                                         {"address", host.Address},        {"port", host.Advert.Port},
                                         {"room", host.Advert.RoomName},   {"code", host.Code},
                                         {"key", rooms::ToHex(host.Advert.Key)}};
    std::printf("%s\n", line.dump().c_str());
  }
  return 0;
}

int RunLan(const std::vector<std::string>& args) {
  if (args.empty()) return ToolUsageError(std::string("lan needs browse or advertise\n") + LanUsage);
  const std::string& verb = args[0];
  long seconds = verb == "browse" ? 3 : 10;
  services::LanAdvertisement advert;
  bool hasKey = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) return ToolUsageError(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--seconds") {
      const auto n = ParseInt(v);
      if (!n || *n < 1 || *n > MaxLanSeconds) return ToolUsageError("--seconds must be 1 to 3600, not '" + v + "'");
      seconds = *n;
    } else if (verb == "advertise" && a == "--nick") {
      if (!rooms::IsValidNickname(v, rooms::Limits{})) return ToolUsageError("--nick is not a valid nickname");
      advert.Nickname = v;
    } else if (verb == "advertise" && a == "--room") {
      if (!rooms::IsValidRoomName(v, rooms::Limits{})) return ToolUsageError("--room is not a valid room name");
      advert.RoomName = v;
    } else if (verb == "advertise" && a == "--key") {
      const auto key = rooms::PublicKeyFromHex(v);
      if (!key) return ToolUsageError("--key must be a public key of 64 hex digits");
      advert.Key = *key;
      hasKey = true;
    } else if (verb == "advertise" && a == "--port") {
      const auto n = ParseInt(v);
      if (!n || *n < 1 || *n > 65535) return ToolUsageError("--port must be 1 to 65535, not '" + v + "'");
      advert.Port = static_cast<std::uint16_t>(*n);
    } else {
      return ToolUsageError("unknown lan argument '" + a + "'");
    }
  }
  if (verb == "browse") return RunLanBrowse(static_cast<double>(seconds));
  if (verb != "advertise") return ToolUsageError("lan needs browse or advertise, not '" + verb + "'");
  if (advert.Nickname.empty() || advert.RoomName.empty() || !hasKey || advert.Port == 0) {
    return ToolUsageError("lan advertise needs --nick, --room, --key and --port");
  }
  advert.InstanceName = services::LanInstanceName(advert.Nickname, services::LanCodeOfKey(advert.Key));
  std::string error;
  auto advertiser = services::LanAdvertiser::Start(advert, error);
  if (advertiser == nullptr) {
    std::fprintf(stderr, "sixtyfeet-tool: cannot advertise: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "sixtyfeet-tool: advertising \"%s\" on port %u, code %s, for %ld s\n",
               advert.InstanceName.c_str(), advert.Port, services::LanCodeOfKey(advert.Key).c_str(), seconds);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}

ToolCommand lan{"lan", LanUsage, RunLan};

}  // namespace
