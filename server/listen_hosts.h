// The ENet hosts a room node listens with. One host walks every one of its peer slots on each
// service call and holds at most 4,095 peers, so a large node splits its clients over several
// hosts bound to one address with SO_REUSEPORT: the kernel hands each client's datagrams to one
// socket by the client's address, so a client always reaches the same host, and each host is
// serviced on its own thread.
#pragma once
#include <enet/enet.h>

#include <cstddef>
#include <string>
#include <vector>

namespace rooms {

// How many hosts carry maxClients: enough that none needs more than ENet's peer limit, and
// `wanted` when that is more.
int HostsFor(int maxClients, int wanted);

// Peer slots per host: the kernel's hash spreads clients unevenly, so each host has room for an
// eighth more than its even share (ten times the spread of 10,000 clients over three hosts), and
// for peers being refused or saying goodbye.
std::size_t PeerSlotsPerHost(int maxClients, int hosts);

struct ListenHosts {
  std::vector<ENetHost*> Hosts;
  std::vector<std::string> Notes;  // one line per host: its slots and the socket buffers it got
};

// What ENet takes from any one peer or address, the same on every host of a node.
struct HostBounds {
  std::size_t MaximumPacketSize = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;  // a larger one is dropped
  // Bytes of a peer's packets waiting to be read, fragments being put together included.
  std::size_t MaximumWaitingData = ENET_HOST_DEFAULT_MAXIMUM_WAITING_DATA;
  std::size_t DuplicatePeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;  // peers of one address per host
};

// Binds `count` hosts of `peerSlots` peers to `address` (port 0 picks a free one for all of
// them); nothing, and error set, when the address is taken or a host cannot be made. One host
// binds alone, as an exclusive owner of the port; several first check that no other process
// holds the port, since SO_REUSEPORT would otherwise let them share it silently.
// Each host takes `bounds`.
ListenHosts OpenListenHosts(ENetAddress address, int count, std::size_t peerSlots, std::size_t channels,
                            const HostBounds& bounds, std::string& error);

void DestroyListenHosts(ListenHosts& hosts);

}  // namespace rooms
