// The room server: one ENet host whose clients connect with a nickname, meet in rooms (by name
// or by random matchmaking), and send named remote calls that the server relays to the room's
// other players. Every packet after the handshake is sealed (secure_channel.h). The server
// assigns each client's identity; a client acts only in the room it is in. Service() runs one
// round of the first host's loop; further hosts (ServerSettings::Hosts) run on their own threads,
// the room logic of all of them under one lock. The room directory's Redis calls run on a thread
// of their own, so a slow Redis never holds the relaying up.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/limits.h"
#include "server/secure_channel.h"

namespace rooms {

// ENet disconnect codes the server gives, so a client (or a test tool) can tell why it was let go
// even where no sealed goodbye could say it (before the handshake).
enum DisconnectCode : std::uint32_t { ByClient = 0, ShuttingDown = 1, Flooding = 2, TimedOut = 3,
                                      BadHandshake = 4, ServerFull = 5, BadHello = 6,
                                      AddressLimit = 7,    // the source address holds its share
                                      AddressBlocked = 8,  // the address failed too many handshakes
                                      MadeWay = 9,         // the server was full and this address held the most
                                      NotReading = 10,     // too much sent and not acknowledged
                                      BadPackets = 11 };   // packets that fail authentication

struct ServerSettings {
  std::string ListenHost = "127.0.0.1";
  std::uint16_t Port = 0;  // 0 picks a free port
  rooms::Limits Limits;
  // ENet hosts sharing the port (SO_REUSEPORT), each serviced on a thread of its own; one keeps
  // the port exclusive and everything on the thread that calls Service(). More are made when the
  // clients need them, since one host holds at most 4,095 peers.
  int Hosts = 1;
  KeyPair Keys;
  // Several nodes form one service through Redis ("HOST:PORT"); empty for one machine.
  std::string RedisAddress;
  // How clients reach this node, for redirects from other nodes; defaults to the listen address.
  std::string PublicAddress;
  int DirectoryEntrySeconds = 3;
  double StatsSeconds = 10;
  // Where log lines go (one line per call, no newline); standard error when empty.
  std::function<void(const std::string&)> Log;
};

// Packets and messages refused, by cause.
struct DropCounts {
  std::uint64_t Garbage = 0;          // not a handshake where one was due, or an unreadable message
  std::uint64_t Forged = 0;           // failed authentication
  std::uint64_t Replayed = 0;
  std::uint64_t OutOfOrder = 0;
  std::uint64_t Oversized = 0;
  std::uint64_t Throttled = 0;        // over the client's message or byte rate
  std::uint64_t NotInRoom = 0;        // a room action from a client outside any room
  std::uint64_t NotMaster = 0;        // room flags from a client that is not the master
  std::uint64_t HandshakeTimeouts = 0;
  std::uint64_t IdleTimeouts = 0;
  std::uint64_t FloodDisconnects = 0;
  std::uint64_t Refused = 0;          // connections refused (server full, address limits, bad nickname)
  std::uint64_t MadeWay = 0;          // sessions let go for a newcomer when the server was full
  std::uint64_t NotReading = 0;       // sessions let go whose unacknowledged data passed the cap
  std::uint64_t Total() const;
};

struct ServerStats {
  int Clients = 0;
  std::vector<int> ClientsPerHost;  // how the kernel spread them over the hosts
  int Rooms = 0;
  std::uint64_t MessagesIn = 0, MessagesOut = 0, BytesIn = 0, BytesOut = 0;
  DropCounts Drops;
};

class RoomServer {
public:
  // Binds the port and, with RedisAddress, joins the shared directory; nothing (and error set)
  // when either fails.
  static std::unique_ptr<RoomServer> Start(ServerSettings settings, std::string& error);
  ~RoomServer();

  std::uint16_t Port() const;
  const PublicKey& ServerPublicKey() const;
  // One round: wait up to timeoutMs for network events, handle them, check time-outs, send the
  // heartbeat and the stats line when due.
  void Service(int timeoutMs);
  // Tells every client the server is closing, lets the goodbyes go out, and disconnects them.
  void Shutdown(const std::string& reason);
  // A copy of the counters; safe from any thread.
  ServerStats Stats() const;

  struct Impl;

private:
  explicit RoomServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

// A room server on its own thread: the game's embedded server, and tests.
class RoomServerThread {
public:
  static std::unique_ptr<RoomServerThread> Start(ServerSettings settings, std::string& error);
  ~RoomServerThread();  // shuts the server down
  std::uint16_t Port() const { return port; }
  const PublicKey& ServerPublicKey() const { return server->ServerPublicKey(); }
  ServerStats Stats() const { return server->Stats(); }

private:
  std::unique_ptr<RoomServer> server;
  std::uint16_t port = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;
};

}  // namespace rooms
