// Finding a game hosted on the local network without typing an address: DNS-SD over multicast
// DNS (RFC 6762, 6763), which phones and desktops already speak, with only the records a host
// needs. A host answers for the service type "_sixtyfeet._udp.local" with a PTR to its instance,
// an SRV with its room server's port, a TXT with its nickname, room and public key, and A
// records of its addresses; a browser asks for that type and keeps what the answers say until
// their time to live runs out. Packets from the network are outside input: every length is
// checked before use and a packet that does not parse is dropped whole.
#pragma once
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "server/secure_channel.h"
#include "server/wire.h"

namespace services {

inline constexpr const char* LanServiceType = "_sixtyfeet._udp.local";
inline constexpr std::uint16_t MdnsPort = 5353;
// Records that name a host (SRV, A) live 120 s by the RFC's advice; we use it for all.
inline constexpr std::uint32_t LanRecordTtlSeconds = 120;

// What a host tells about itself.
struct LanAdvertisement {
  std::string InstanceName;  // unique on the link: the nickname and the first group of the code
  std::string Nickname;      // as the other player sees it
  std::string RoomName;      // the private room to join on the host's server
  rooms::PublicKey Key{};
  std::uint16_t Port = 0;
  std::uint32_t TtlSeconds = LanRecordTtlSeconds;  // 0: the host has stopped (a goodbye)
};

// A DNS response announcing the advertisement; addresses become A records of its host name.
rooms::Bytes EncodeLanAnnouncement(const LanAdvertisement& advert, const std::vector<in_addr>& addresses,
                                   std::uint16_t queryId = 0);
// A DNS query for the service type; the first query of a browser asks for its answer by unicast
// (the QU bit), so a host that has just multicast its records still answers it at once.
rooms::Bytes EncodeLanQuery(bool wantsUnicast = false);
// Whether the packet is a query that asks for the service type (PTR or ANY), with its id and
// whether it asks for a unicast answer.
bool IsLanServiceQuery(std::span<const std::uint8_t> packet, std::uint16_t& queryId, bool& wantsUnicast);
// The complete advertisements of a response (instances with their SRV and a valid TXT); a packet
// that is not a well-formed response gives none.
std::vector<LanAdvertisement> DecodeLanAnswers(std::span<const std::uint8_t> packet);

// A multicast DNS socket on every interface that can multicast (loopback excluded).
class MdnsSocket {
public:
  MdnsSocket() = default;
  ~MdnsSocket();
  MdnsSocket(const MdnsSocket&) = delete;
  MdnsSocket& operator=(const MdnsSocket&) = delete;

  // Binds port 5353 beside any other responder on this machine and joins the group on each
  // interface; false with the reason in error when no interface can be used.
  bool Open(std::string& error);
  const std::vector<in_addr>& InterfaceAddresses() const { return interfaces; }
  void SendToGroup(std::span<const std::uint8_t> bytes);
  void SendTo(std::span<const std::uint8_t> bytes, const sockaddr_in& to);
  // Waits up to timeoutMs for one packet.
  bool Receive(int timeoutMs, rooms::Bytes& packet, sockaddr_in& from);

private:
  int fd = -1;
  std::vector<in_addr> interfaces;
};

// Answers queries for one advertisement from its own thread until destroyed, then says goodbye.
class LanAdvertiser {
public:
  static std::unique_ptr<LanAdvertiser> Start(LanAdvertisement advert, std::string& error);
  ~LanAdvertiser();

private:
  LanAdvertiser() = default;
  void Run();

  LanAdvertisement advert;
  MdnsSocket socket;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

// A host found on the network: its advertisement and the address its answer came from.
struct LanFoundHost {
  LanAdvertisement Advert;
  std::string Address;  // dotted IPv4 of the host's answer
  std::string Code;     // the short code of Advert.Key
};

// Asks for hosts from its own thread, at once and then less and less often, and keeps the
// hosts whose answers have not expired.
class LanBrowser {
public:
  static std::unique_ptr<LanBrowser> Start(std::string& error);
  ~LanBrowser();
  // The hosts found, by nickname.
  std::vector<LanFoundHost> Hosts() const;
  // At most this many hosts are kept; a network that announces more is not listened to further.
  static constexpr std::size_t MaxHosts = 32;

private:
  LanBrowser() = default;
  void Run();
  void Take(const LanAdvertisement& advert, const sockaddr_in& from, std::chrono::steady_clock::time_point now);

  struct Entry {
    LanFoundHost Host;
    std::chrono::steady_clock::time_point Expires;
  };
  MdnsSocket socket;
  mutable std::mutex mutex;
  std::map<std::pair<std::string, std::string>, Entry> hosts;  // by instance name and address
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace services
