#include "server/listen_hosts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rooms {

namespace {

// ENet's own peer limit per host.
constexpr std::size_t MaxPeersPerHost = ENET_PROTOCOL_MAXIMUM_PEER_ID;
// Slots beyond the clients, for peers being refused or saying goodbye.
constexpr std::size_t SparePeers = 32;

// Socket buffer bytes per peer slot. A busy node receives about ten datagrams a second from
// each client (its messages and acknowledgements, up to 2 KiB each as the kernel counts them),
// so this holds what arrives while the host's thread waits for a core for about 200 ms; a full
// buffer drops datagrams, and each drop costs a resend's delay.
constexpr std::size_t BufferBytesPerPeer = 4 * 1024;
constexpr std::size_t MinBufferBytes = 8 * 1024 * 1024;

std::string Mebibytes(std::size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return text;
}

// Asks for `bytes` of buffer and says what the kernel gave. Without CAP_NET_ADMIN the kernel
// caps the request at net.core.rmem_max (wmem_max for sending); the note names the setting.
std::string SizeBuffer(int socket, int option, int forceOption, std::size_t bytes, const char* what,
                       const char* sysctl) {
  const int asked = static_cast<int>(std::min<std::size_t>(bytes, 1u << 30));
  if (setsockopt(socket, SOL_SOCKET, forceOption, &asked, sizeof asked) != 0) {
    setsockopt(socket, SOL_SOCKET, option, &asked, sizeof asked);
  }
  int doubled = 0;  // the kernel reports twice what it grants, the other half being its overhead
  socklen_t length = sizeof doubled;
  getsockopt(socket, SOL_SOCKET, option, &doubled, &length);
  const std::size_t got = static_cast<std::size_t>(doubled) / 2;
  std::string note = std::string(what) + " buffer " + Mebibytes(got);
  if (got < static_cast<std::size_t>(asked)) {
    note += " (asked for " + Mebibytes(static_cast<std::size_t>(asked)) + "; raise " + sysctl + " for more)";
  }
  return note;
}

// Whether the address is free for us: binds a plain socket to it and lets it go. Gives the port
// a request for port 0 got.
bool ClaimPort(ENetAddress& address, std::string& error) {
  const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = htons(address.port);
  in.sin_addr.s_addr = address.host;
  socklen_t length = sizeof in;
  const bool isFree = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&in), sizeof in) == 0 &&
                      ::getsockname(probe, reinterpret_cast<sockaddr*>(&in), &length) == 0;
  if (probe >= 0) ::close(probe);
  if (!isFree) {
    error = std::strerror(errno);
    return false;
  }
  address.port = ntohs(in.sin_port);
  return true;
}

ENetHost* OpenSharedHost(const ENetAddress& address, std::size_t peerSlots, std::size_t channels) {
  ENetHost* host = enet_host_create(nullptr, peerSlots, channels, 0, 0);
  if (host == nullptr) return nullptr;
  const int on = 1;
  if (setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
      enet_socket_bind(host->socket, &address) != 0 || enet_socket_get_address(host->socket, &host->address) != 0) {
    enet_host_destroy(host);
    return nullptr;
  }
  return host;
}

}  // namespace

int HostsFor(int maxClients, int wanted) {
  int hosts = std::max(1, wanted);
  while (PeerSlotsPerHost(maxClients, hosts) > MaxPeersPerHost) ++hosts;
  return hosts;
}

std::size_t PeerSlotsPerHost(int maxClients, int hosts) {
  const auto clients = static_cast<std::size_t>(std::max(1, maxClients));
  const auto count = static_cast<std::size_t>(std::max(1, hosts));
  const std::size_t share = count == 1 ? clients : (clients * 9 / 8 + count - 1) / count;
  return share + SparePeers;
}

ListenHosts OpenListenHosts(ENetAddress address, int count, std::size_t peerSlots, std::size_t channels,
                            const HostBounds& bounds, std::string& error) {
  ListenHosts result;
  const std::size_t slots = std::clamp<std::size_t>(peerSlots, 1, MaxPeersPerHost);
  if (count <= 1) {
    if (ENetHost* host = enet_host_create(&address, slots, channels, 0, 0)) result.Hosts.push_back(host);
  } else if (ClaimPort(address, error)) {
    for (int i = 0; i < count; ++i) {
      ENetHost* host = OpenSharedHost(address, slots, channels);
      if (host == nullptr) break;
      result.Hosts.push_back(host);
    }
  }
  if (result.Hosts.size() != static_cast<std::size_t>(std::max(1, count))) {
    if (error.empty()) error = std::strerror(errno);
    DestroyListenHosts(result);
    return result;
  }
  const std::size_t bufferBytes = std::max(MinBufferBytes, slots * BufferBytesPerPeer);
  for (std::size_t i = 0; i < result.Hosts.size(); ++i) {
    ENetHost* host = result.Hosts[i];
    host->maximumPacketSize = bounds.MaximumPacketSize;
    host->maximumWaitingData = bounds.MaximumWaitingData;
    host->duplicatePeers = bounds.DuplicatePeers;
    const int socket = host->socket;
    result.Notes.push_back("host " + std::to_string(i + 1) + " of " + std::to_string(result.Hosts.size()) + ": " +
                           std::to_string(slots) + " peer slots, " +
                           SizeBuffer(socket, SO_RCVBUF, SO_RCVBUFFORCE, bufferBytes, "receive", "net.core.rmem_max") +
                           ", " +
                           SizeBuffer(socket, SO_SNDBUF, SO_SNDBUFFORCE, bufferBytes, "send", "net.core.wmem_max"));
  }
  return result;
}

void DestroyListenHosts(ListenHosts& hosts) {
  for (ENetHost* host : hosts.Hosts) enet_host_destroy(host);
  hosts.Hosts.clear();
}

}  // namespace rooms
