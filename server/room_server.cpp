#include "server/room_server.h"

#include <enet/enet.h>
#include <poll.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/address_limits.h"
#include "server/directory_worker.h"
#include "server/listen_hosts.h"
#include "server/protocol.h"
#include "server/room_directory.h"
#include "server/send_queue.h"

namespace rooms {

std::uint64_t DropCounts::Total() const {
  return Garbage + Forged + Replayed + OutOfOrder + Oversized + Throttled + NotInRoom + NotMaster +
         HandshakeTimeouts + IdleTimeouts + FloodDisconnects + Refused + MadeWay + NotReading;
}

namespace {

// Room traffic has one reliable, ordered channel.
constexpr std::uint8_t RoomChannel = 0;
// A connect that ENet has answered and whose peer has not acknowledged the answer is given up after this.
constexpr double UnverifiedPeerSeconds = 2;
// A sealed packet may carry a message this much larger than its payload limit (its method name,
// the message header and the seal).
constexpr std::size_t EnvelopeBytes = 1024;
constexpr std::size_t MaxMethodBytes = 64;
constexpr double MaxRoundGapSeconds = 0.001;
constexpr double RoundGapSecondsPerClient = 0.25e-6;

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string AddressText(const ENetAddress& address) {
  char host[64] = "?";
  enet_address_get_host_ip(&address, host, sizeof host);
  return std::string(host) + ":" + std::to_string(address.port);
}

void LogToStandardError(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s sixtyfeet-rooms: %s\n", stamp, line.c_str());
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool InitEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}

}  // namespace

// A join that waits for the room directory's answer.
struct DirectoryJoin {
  enum class Step { ClaimNamed, TakePlace, ClaimFresh } What = Step::ClaimNamed;
  std::uint64_t Ticket = 0;  // 0: no join waits
  std::string RoomName;
  RoomOptions Options;
  bool IsRandom = false;
  Properties Expected;  // a random join's: what the room must match, and where the lobby lists it
  int ExpectedMaxPlayers = 0;
  std::string LobbyKey;
};

struct Session {
  enum class Phase { AwaitHandshake, AwaitHello, Ready, Closing };
  Session(std::uint32_t id, ENetPeer* peer, const Limits& l, std::atomic<std::size_t>* nodeQueued, double now)
      : Id(id), Peer(peer), Source(peer->address.host), Address(AddressText(peer->address)), ConnectedAt(now),
        LastMessageAt(now), Messages(l.MessagesPerSecond, l.MessageBurst), Bytes(l.BytesPerSecond, l.ByteBurst),
        OfferedMessages(l.FloodFactor * l.MessagesPerSecond, l.FloodSeconds),
        OfferedBytes(l.FloodFactor * l.BytesPerSecond, l.FloodSeconds),
        RefusedJoins(l.RefusedJoinsPerSecond, l.FloodSeconds), Queue(SendQueueMeter::Make(nodeQueued)) {}
  ~Session() { SendQueueMeter::Retire(Queue); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  std::uint32_t Id = 0;
  ENetPeer* Peer = nullptr;
  SourceAddress Source = 0;
  Phase State = Phase::AwaitHandshake;
  std::unique_ptr<SecureChannel> Channel;
  std::string Address;
  std::string Nickname;
  std::uint32_t AppVersion = 0;
  std::string RoomName;  // empty outside a room
  std::int32_t Actor = 0;
  double ConnectedAt = 0;
  double LastMessageAt = 0;  // also when closing began, once Closing
  TokenBucket Messages;
  TokenBucket Bytes;
  int ThrottledInRow = 0;
  // The flood rule: what the client offers, throttled or not, against twice its rates.
  SustainedExcess OfferedMessages;
  SustainedExcess OfferedBytes;
  SustainedExcess RefusedJoins;
  int BadPackets = 0;  // failed authentication, replayed or out of order
  std::uint32_t ClosingCode = 0;
  // Ended without finishing the handshake: counts against its address.
  bool IsHandshakeFailure = false;
  // Admitted while the server was full: told why and let go once its hello comes.
  std::string RefuseReason;
  DisconnectCode RefuseCode = ServerFull;
  bool IsToldFull = false;  // one of the few kept to be told the server is full
  SendQueueMeter* Queue = nullptr;
  bool IsNotReading = false;  // past its unacknowledged share: nothing more is queued for it
  bool IsCut = false;         // its queues are thrown away; it is only waiting to be gone
  DirectoryJoin Pending;
};

struct Room {
  std::string Name;
  RoomOptions Options;
  std::vector<std::uint32_t> Members;  // in the order they joined: the first is the master client
  std::int32_t NextActor = 1;
  std::string LobbyKey;
  SourceAddress Creator = 0;  // the address whose share of rooms this one is
};

// What the room logic asks of a peer. ENet is not thread-safe, so only the thread that services
// a peer's host touches the peer: the logic hands everything for it to that host's outbox, in the
// order it happened, and the host's thread seals and sends it after its round, outside the lock.
// A session is erased only by its own host's thread, which checks the peer still holds it first.
// So under the lock the logic never reads or writes a peer of another host, not even its queues,
// except the event's own peer on the thread handling it.
struct Outgoing {
  enum class Kind { Message, DisconnectLater, Disconnect };
  Kind What = Kind::Message;
  ENetPeer* Peer = nullptr;
  std::uint32_t SessionId = 0;  // the peer's slot may hold another client by the time it is sent
  SecureChannel* Channel = nullptr;
  Bytes Plain;                  // the encoded message, sealed when sent, so in the order posted
  std::uint32_t Code = 0;
  SendQueueMeter* Meter = nullptr;  // a message's: its session's count, which holds it from posting on
  std::size_t Counted = 0;
};

// One ENet host and its thread (none for the first host, which the caller of Service() runs).
struct HostWorker {
  std::size_t Index = 0;
  ENetHost* Host = nullptr;
  int Clients = 0;                // its own thread's, changed under the logic mutex
  double LastRoundAt = 0;         // the host's own thread's only
  int WakeFd = -1;                // written when another thread fills an empty outbox
  std::vector<Outgoing> Outbox;   // guarded by the logic mutex
  std::vector<ENetEvent> Events;  // this round's; these two are the host's own thread's only
  std::vector<Outgoing> Sending;
  // Its peers whose connect it has answered and that have not acknowledged the answer, since
  // when (by peer and its connect id). Such a peer holds a slot of ENet's table before any
  // session exists; a stream of them from a few addresses would fill the table's spare. The
  // host's own thread's, read and changed under the logic mutex.
  std::map<std::pair<ENetPeer*, std::uint32_t>, double> UnverifiedSince;
  double LastReapAt = 0;
  std::thread Thread;

  ~HostWorker() {
    if (WakeFd >= 0) ::close(WakeFd);
  }
};

namespace {
// The host whose events this thread is handling, so the logic knows when a wake-up is needless.
thread_local const HostWorker* servingWorker = nullptr;
// The hosts this thread gave work under the lock, woken once it has let the lock go (a wake-up is
// a system call, and the woken thread would only wait for the lock).
thread_local std::vector<const HostWorker*> hostsToWake;
}  // namespace

struct RoomServer::Impl {
  ServerSettings settings;
  ListenHosts listen;
  std::vector<std::unique_ptr<HostWorker>> workers;
  // The sessions, the rooms and the directory belong to whichever host thread holds this.
  std::mutex logicMutex;
  std::atomic<bool> stopping{false};
  std::unordered_map<std::uint32_t, Session> sessions;
  std::map<std::string, Room> rooms;
  std::unique_ptr<AddressLedger> ledger;
  std::unique_ptr<DirectoryWorker> directory;
  bool wasDirectoryReachable = true;
  std::uint64_t nextTicket = 1;
  std::uint32_t nextSessionId = 1;
  DecodeLimits decodeLimits;
  // Unacknowledged bytes of every peer's queue; sessions past their share wait here to be let go.
  std::atomic<std::size_t> queuedBytes{0};
  std::vector<std::uint32_t> slowReaders;
  bool isOverNodeQueue = false;
  // Connections to a full server kept until their hello to be told why: beyond ENet's peers for
  // the clients, it has a few to spare, and these must leave some of them free.
  static constexpr int MaxToldFull = 8;
  int toldFull = 0;
  // Lines that a flood could repeat thousands of times a second go out at most once a second,
  // per kind (a handful of kinds, so this stays small).
  struct RepeatedLine {
    double LastAt = -10;
    int Held = 0;
  };
  std::map<std::string, RepeatedLine> repeatedLines;

  mutable std::mutex statsMutex;
  ServerStats stats;
  ServerStats lastStats;
  double lastStatsAt = 0;
  double lastTimeoutCheck = 0;
  double lastHeartbeat = 0;

  ~Impl() {
    StopWorkers();
    DropOutboxes();
    workers.clear();
    DestroyListenHosts(listen);  // frees the packets still queued; their meters count them out
    sessions.clear();
  }

  // With the hosts' threads stopped: what was handed to them and will never be sent.
  void DropOutboxes() {
    for (auto& w : workers) {
      for (const Outgoing& o : w->Outbox) {
        if (o.Meter != nullptr) o.Meter->Cancel(o.Counted);
      }
      w->Outbox.clear();
    }
  }

  void StopWorkers() {
    stopping = true;
    for (auto& w : workers) {
      if (!w->Thread.joinable()) continue;
      Wake(*w);
      w->Thread.join();
    }
  }

  static void Wake(const HostWorker& w) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(w.WakeFd, &one, sizeof one);
  }

  HostWorker& WorkerOf(const ENetPeer* peer) {
    for (auto& w : workers) {
      if (w->Host == peer->host) return *w;
    }
    return *workers.front();  // never: every peer belongs to one of the hosts
  }

  // Hands an action on a session's peer to the thread of the peer's host.
  void Post(const Session& s, Outgoing o) {
    HostWorker& w = WorkerOf(s.Peer);
    o.Peer = s.Peer;
    o.SessionId = s.Id;
    const bool wasEmpty = w.Outbox.empty();
    w.Outbox.push_back(std::move(o));
    if (wasEmpty && servingWorker != &w) hostsToWake.push_back(&w);
  }

  // After the lock is let go: wakes the hosts that were handed work.
  static void WakeHandedHosts() {
    for (const HostWorker* w : hostsToWake) Wake(*w);
    hostsToWake.clear();
  }

  void Log(const std::string& line) const {
    if (settings.Log) settings.Log(line);
    else LogToStandardError(line);
  }

  // Logs the line unless one of the same kind went out less than a second ago; the next one
  // says how many were held back.
  void LogAtMostEverySecond(const std::string& kind, const std::string& line, double now) {
    RepeatedLine& r = repeatedLines[kind];
    if (now - r.LastAt < 1) {
      ++r.Held;
      return;
    }
    Log(r.Held == 0 ? line : line + " (and " + std::to_string(r.Held) + " more like it held back)");
    r.LastAt = now;
    r.Held = 0;
  }

  template <typename F>
  void Count(F change) {
    std::lock_guard lock(statsMutex);
    change(stats);
  }

  Session* SessionOf(ENetPeer* peer) {
    auto it = sessions.find(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(peer->data)));
    return it == sessions.end() ? nullptr : &it->second;
  }

  void Send(Session& s, const Message& message) {
    if (s.Channel == nullptr || s.State == Session::Phase::Closing || s.IsNotReading) return;
    Bytes plain = EncodeMessage(message);
    // Counted from here, before the host seals and queues it, so a round's relaying is seen at
    // once, whichever host's thread does it.
    const std::size_t counted = s.Queue->Reserve(plain.size() + SealOverhead);
    Outgoing o{Outgoing::Kind::Message, nullptr, 0, s.Channel.get(), std::move(plain), 0};
    o.Meter = s.Queue;
    o.Counted = counted;
    Post(s, std::move(o));
    // Let go after this event (the sender may be walking the room's members now).
    if (s.Queue->Bytes() > settings.Limits.MaxQueuedBytesPerClient) {
      s.IsNotReading = true;
      slowReaders.push_back(s.Id);
    }
    if (queuedBytes.load() > settings.Limits.MaxQueuedBytes) isOverNodeQueue = true;
  }

  // Ends a session at once, throwing its queues away (a client that does not read would never
  // take a goodbye): its host frees the memory on its next round, and ENet tells the peer it is
  // disconnected.
  void Cut(Session& s, DisconnectCode code) {
    LeaveRoom(s, false);
    s.State = Session::Phase::Closing;
    s.LastMessageAt = NowSeconds();
    s.ClosingCode = code;
    s.IsCut = true;
    s.Queue->LeaveNodeTotal();
    Post(s, {Outgoing::Kind::Disconnect, nullptr, 0, nullptr, {}, code});
  }

  // Sessions past their unacknowledged share, then, while the node's queues hold more than
  // their total, the one that has gone longest without acknowledging anything: many members
  // that never read share the total between them, and the one holding the most at a moment may
  // be a busy client that reads. Only the sessions' own counts are read here (a peer of another
  // host is that host's thread's alone).
  void LetSlowReadersGo() {
    const Limits& l = settings.Limits;
    for (std::size_t i = 0; i < slowReaders.size(); ++i) {  // cutting one may queue a leave for others
      const auto it = sessions.find(slowReaders[i]);
      if (it == sessions.end() || it->second.IsCut) continue;
      Session& s = it->second;
      Count([](ServerStats& st) { ++st.Drops.NotReading; });
      LogAtMostEverySecond("not reading", "disconnect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) +
                                              " from " + s.Address + ": not reading (" + std::to_string(s.Queue->Bytes()) +
                                              " bytes unacknowledged, limit " + std::to_string(l.MaxQueuedBytesPerClient) + ")",
                           NowSeconds());
      Cut(s, NotReading);
    }
    slowReaders.clear();
    while (isOverNodeQueue && queuedBytes.load() > l.MaxQueuedBytes) {
      const double now = NowSeconds();
      Session* quietest = nullptr;
      double longestQuiet = 0;
      std::size_t quietestBytes = 0;
      for (auto& [id, s] : sessions) {
        if (s.IsCut) continue;
        const std::size_t bytes = s.Queue->Bytes();
        if (bytes == 0) continue;
        const double quiet = s.Queue->QuietSeconds(now);
        if (quietest == nullptr || quiet > longestQuiet || (quiet == longestQuiet && bytes > quietestBytes)) {
          quietest = &s;
          longestQuiet = quiet;
          quietestBytes = bytes;
        }
      }
      if (quietest == nullptr) break;
      Count([](ServerStats& st) { ++st.Drops.NotReading; });
      LogAtMostEverySecond("node queue", "disconnect client " + std::to_string(quietest->Id) + " " + Quoted(quietest->Nickname) +
                                             ": the server's queues hold " + std::to_string(queuedBytes.load()) +
                                             " bytes unacknowledged, and this client (" + std::to_string(quietestBytes) +
                                             ") has acknowledged nothing for " +
                                             std::to_string(static_cast<long>(longestQuiet * 1000)) + " ms",
                           now);
      Cut(*quietest, NotReading);
      for (std::size_t i = 0; i < slowReaders.size(); ++i) {
        if (auto it = sessions.find(slowReaders[i]); it != sessions.end() && !it->second.IsCut) Cut(it->second, NotReading);
      }
      slowReaders.clear();
    }
    isOverNodeQueue = false;
  }

  // Ends a session from the server's side; the room sees the player leave at once.
  void Disconnect(Session& s, DisconnectCode code, const std::string& reason) {
    if (s.State == Session::Phase::Closing) return;
    if (s.State == Session::Phase::Ready) {
      Message bye = MakeSimple(MessageType::Goodbye);
      bye.Text = reason;
      Send(s, bye);
    }
    LeaveRoom(s, false);
    s.State = Session::Phase::Closing;
    s.LastMessageAt = NowSeconds();
    s.ClosingCode = code;
    // Later, so the goodbye goes out first; a peer that keeps sending is cut off in CheckTimeouts.
    Post(s, {Outgoing::Kind::DisconnectLater, nullptr, 0, nullptr, {}, code});
  }

  // A connection that is refused before it has a session: ENet's disconnect code says why.
  void RefuseConnection(ENetPeer* peer, DisconnectCode code, const std::string& kind, const std::string& why, double now) {
    Count([](ServerStats& st) { ++st.Drops.Refused; });
    LogAtMostEverySecond(kind, "refuse " + AddressText(peer->address) + ": " + why, now);
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, code);
  }

  void OnConnect(ENetPeer* peer) {
    const Limits& l = settings.Limits;
    const double now = NowSeconds();
    const std::uint32_t id = nextSessionId++;
    const AddressLedger::Admission admission = ledger->Admit(peer->address.host, id, now);
    switch (admission.What) {
      case AddressLedger::Verdict::RefuseBlocked:
        return RefuseConnection(peer, AddressBlocked, "blocked",
                                "the address failed too many handshakes and is refused for a while", now);
      case AddressLedger::Verdict::RefuseHalfOpen:
        return RefuseConnection(peer, AddressLimit, "half-open",
                                "the address has " + std::to_string(l.MaxHalfOpenPerAddress) + " handshakes unfinished", now);
      case AddressLedger::Verdict::RefuseServerFull:
        // A few are kept until their hello, so the goodbye can tell the player why; past those
        // (a stream of connects to a full server) each is refused at once, its peer freed.
        if (toldFull >= MaxToldFull) {
          return RefuseConnection(peer, ServerFull, "full now",
                                  "the server holds its " + std::to_string(l.MaxClients) + " clients", now);
        }
        break;
      default: break;
    }
    Session& s = sessions.try_emplace(id, id, peer, l, &queuedBytes, now).first->second;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    enet_peer_timeout(peer, PeerTimeoutLimit, PeerTimeoutMinimumMs, PeerTimeoutMaximumMs);
    Count([&](ServerStats& st) { st.Clients = static_cast<int>(sessions.size()); });
    if (admission.What == AddressLedger::Verdict::RefuseServerFull) {
      s.RefuseReason = "the server is full (" + std::to_string(l.MaxClients) + " players)";
      s.IsToldFull = true;
      ++toldFull;
      LogAtMostEverySecond("full", "refuse " + s.Address + ": the server holds its " + std::to_string(l.MaxClients) +
                                       " clients and no address holds more than this one's",
                           now);
    } else if (admission.What == AddressLedger::Verdict::AdmitInPlaceOfVictim) {
      if (auto it = sessions.find(admission.Victim); it != sessions.end()) {
        Session& victim = it->second;
        Count([](ServerStats& st) { ++st.Drops.MadeWay; });
        LogAtMostEverySecond("made way", "disconnect client " + std::to_string(victim.Id) + " " + Quoted(victim.Nickname) +
                                             " from " + victim.Address + ": the server is full and its address holds the most (" +
                                             std::to_string(ledger->SessionsOf(victim.Source)) + "); making way for " + s.Address,
                             now);
        Disconnect(victim, MadeWay, "the server is full and your address holds the most connections");
      }
    }
  }

  void OnDisconnect(ENetPeer* peer) {
    Session* s = SessionOf(peer);
    if (s == nullptr) return;
    if (s->State != Session::Phase::Closing) LeaveRoom(*s, false);
    if (s->State == Session::Phase::Ready || !s->Nickname.empty()) {
      Log("disconnect client " + std::to_string(s->Id) + " " + Quoted(s->Nickname));
    }
    ReleaseSession(*s);
    peer->data = nullptr;
  }

  void ReleaseSession(Session& s) {
    const double now = NowSeconds();
    if (s.IsToldFull) --toldFull;
    if (ledger->Release(s.Id, s.IsHandshakeFailure, now)) {
      Log("refuse " + SourceAddressText(s.Source) + " for " + std::to_string(static_cast<int>(settings.Limits.AddressBlockSeconds)) +
          " s: more than " + std::to_string(settings.Limits.FailedHandshakesPerMinute) +
          " connections a minute from it ended without a handshake");
    }
    sessions.erase(s.Id);
    Count([&](ServerStats& st) { st.Clients = static_cast<int>(sessions.size()); });
  }

  void OnReceive(ENetPeer* peer, const ENetPacket& packet) {
    Session* found = SessionOf(peer);
    if (found == nullptr || found->State == Session::Phase::Closing) return;
    Session& s = *found;
    const std::span<const std::uint8_t> bytes(packet.data, packet.dataLength);
    Count([&](ServerStats& st) {
      ++st.MessagesIn;
      st.BytesIn += bytes.size();
    });

    if (s.State == Session::Phase::AwaitHandshake) {
      const auto clientKey = DecodeHandshake(bytes);
      const auto keys = clientKey ? ServerSessionKeys(settings.Keys, *clientKey) : std::nullopt;
      if (!keys) {
        Count([](ServerStats& st) { ++st.Drops.Garbage; });
        LogAtMostEverySecond("handshake", "refuse " + s.Address + ": not a room-service handshake",
                             NowSeconds());
        s.IsHandshakeFailure = true;
        Disconnect(s, BadHandshake, "not a room-service handshake");
        return;
      }
      s.Channel = std::make_unique<SecureChannel>(*keys);
      s.State = Session::Phase::AwaitHello;
      return;
    }

    Bytes plain;
    const OpenResult opened = s.Channel->Open(bytes, plain);
    if (opened != OpenResult::Ok) {
      Count([&](ServerStats& st) {
        switch (opened) {
          case OpenResult::Forged: ++st.Drops.Forged; break;
          case OpenResult::Replayed: ++st.Drops.Replayed; break;
          case OpenResult::OutOfOrder: ++st.Drops.OutOfOrder; break;
          default: ++st.Drops.Garbage; break;
        }
      });
      // An honest client's channel is reliable and in order: it never sends one of these.
      if (++s.BadPackets >= settings.Limits.BadPacketsBeforeDisconnect) {
        Count([](ServerStats& st) { ++st.Drops.FloodDisconnects; });
        LogAtMostEverySecond("bad packets", "disconnect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " from " +
                                                s.Address + ": " + std::to_string(s.BadPackets) +
                                                " packets that fail authentication",
                             NowSeconds());
        s.IsHandshakeFailure = s.State != Session::Phase::Ready;
        Disconnect(s, BadPackets, "packets that fail authentication");
      }
      return;
    }
    if (plain.size() > settings.Limits.MaxMessageBytes + EnvelopeBytes) {
      Count([](ServerStats& st) { ++st.Drops.Oversized; });
      return;
    }
    const double now = NowSeconds();
    // Both are fed every packet, so each knows the whole of what was offered.
    const bool isMessageFlood = s.OfferedMessages.Add(1, now);
    const bool isByteFlood = s.OfferedBytes.Add(static_cast<double>(bytes.size()), now);
    if (isMessageFlood || isByteFlood) {
      Count([](ServerStats& st) { ++st.Drops.FloodDisconnects; });
      Log("disconnect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " from " + s.Address + ": flooding (over " +
          (isMessageFlood ? "its message" : "its byte") + " rate " + std::to_string(static_cast<int>(settings.Limits.FloodFactor)) +
          " times for " + std::to_string(settings.Limits.FloodSeconds) + " s)");
      Disconnect(s, Flooding, "too many messages");
      return;
    }
    if (!s.Messages.Take(1, now) || !s.Bytes.Take(static_cast<double>(bytes.size()), now)) {
      Count([](ServerStats& st) { ++st.Drops.Throttled; });
      if (++s.ThrottledInRow >= settings.Limits.ThrottledBeforeDisconnect) {
        Count([](ServerStats& st) { ++st.Drops.FloodDisconnects; });
        Log("disconnect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + ": flooding");
        Disconnect(s, Flooding, "too many messages");
      }
      return;
    }
    s.ThrottledInRow = 0;
    s.LastMessageAt = now;

    const auto message = DecodeMessage(plain, decodeLimits);
    if (!message) {
      // A remote call whose payload passes the limit reads as malformed; tell the two apart.
      const bool isLargeCall = !plain.empty() && plain[0] == static_cast<std::uint8_t>(MessageType::RemoteCall) &&
                               plain.size() > settings.Limits.MaxMessageBytes;
      Count([&](ServerStats& st) { ++(isLargeCall ? st.Drops.Oversized : st.Drops.Garbage); });
      return;
    }
    if (s.State == Session::Phase::AwaitHello) {
      OnHello(s, *message);
      return;
    }
    switch (message->Type) {
      case MessageType::JoinRandom: OnJoinRandom(s, *message); break;
      case MessageType::JoinNamed: OnJoinNamed(s, message->RoomName, message->Options, message->IsRandom); break;
      case MessageType::Leave:
        if (s.RoomName.empty()) Count([](ServerStats& st) { ++st.Drops.NotInRoom; });
        else LeaveRoom(s, true);
        break;
      case MessageType::SetRoomFlags: OnSetRoomFlags(s, *message); break;
      case MessageType::RemoteCall: OnRemoteCall(s, *message); break;
      case MessageType::Ping: break;
      default: Count([](ServerStats& st) { ++st.Drops.Garbage; }); break;
    }
  }

  void OnHello(Session& s, const Message& m) {
    if (m.Type != MessageType::Hello || !IsValidNickname(m.Nickname, settings.Limits)) {
      Count([](ServerStats& st) { ++st.Drops.Refused; });
      const char* why = m.Type != MessageType::Hello ? "no hello after the handshake" : "nickname not allowed";
      LogAtMostEverySecond("hello", "refuse " + s.Address + ": " + why, NowSeconds());
      s.IsHandshakeFailure = true;
      s.State = Session::Phase::Ready;  // so the goodbye can tell why
      Disconnect(s, BadHello, why);
      return;
    }
    if (s.RefuseReason.empty() && !ledger->MayBecomeReady(s.Source, s.Id)) {
      s.RefuseReason = "too many connections from your address (" +
                       std::to_string(settings.Limits.MaxSessionsPerAddress) + ")";
      s.RefuseCode = AddressLimit;
      LogAtMostEverySecond("address share",
                           "refuse " + s.Address + ": its address holds " +
                               std::to_string(settings.Limits.MaxSessionsPerAddress) + " sessions already",
                           NowSeconds());
    }
    if (!s.RefuseReason.empty()) {
      Count([](ServerStats& st) { ++st.Drops.Refused; });
      s.State = Session::Phase::Ready;  // so the goodbye can tell why
      Disconnect(s, s.RefuseCode, s.RefuseReason);
      return;
    }
    s.Nickname = m.Nickname;
    s.AppVersion = m.AppVersion;
    s.State = Session::Phase::Ready;
    Log("connect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " from " + s.Address + " app " +
        std::to_string(s.AppVersion));
    Message welcome = MakeSimple(MessageType::Welcome);
    welcome.Actor = static_cast<std::int32_t>(s.Id);
    welcome.IdleSeconds = static_cast<std::uint16_t>(std::clamp(settings.Limits.IdleSeconds, 1.0, 65535.0));
    Send(s, welcome);
  }

  bool AreOptionsAllowed(const RoomOptions& o) const {
    const Limits& l = settings.Limits;
    for (const auto& [key, value] : o.CustomProperties) {
      if (key.empty() || key.size() > l.MaxPropertyBytes || value.size() > l.MaxPropertyBytes) return false;
    }
    return std::all_of(o.LobbyProperties.begin(), o.LobbyProperties.end(),
                       [&](const std::string& name) { return o.CustomProperties.count(name) == 1; });
  }

  static std::string LobbyKeyOf(const Properties& properties, int maxPlayers) {
    std::string key;
    for (const auto& [name, value] : properties) key += name + "=" + value + ";";
    return key + "max=" + std::to_string(maxPlayers);
  }

  static std::string LobbyKeyOf(const RoomOptions& o) {
    Properties listed;
    for (const std::string& name : o.LobbyProperties) listed[name] = o.CustomProperties.at(name);
    return LobbyKeyOf(listed, o.MaxPlayers);
  }

  // A room holds what it asked for, and never more than the server's cap (also when it asked
  // for no limit).
  int PlayerLimitOf(const Room& room) const {
    const int cap = settings.Limits.MaxRoomMembers;
    return room.Options.MaxPlayers == 0 ? cap : std::min<int>(room.Options.MaxPlayers, cap);
  }

  bool HasRoomFor(const Room& room) const { return static_cast<int>(room.Members.size()) < PlayerLimitOf(room); }

  void Refuse(Session& s, bool isRandom, JoinFailure code, const std::string& detail) {
    const double now = NowSeconds();
    LogAtMostEverySecond("join " + std::to_string(static_cast<int>(code)),
                         "refuse join client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + ": " +
                             JoinFailureText(code) + (detail.empty() ? "" : " (" + detail + ")"),
                         now);
    Send(s, MakeJoinFailed(isRandom, code));
    // A client that keeps asking for what it is refused is flooding; a directory that does not
    // answer is none of its doing.
    if (code != JoinFailure::ServiceFull && s.RefusedJoins.Add(1, now)) {
      Count([](ServerStats& st) { ++st.Drops.FloodDisconnects; });
      Log("disconnect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " from " + s.Address +
          ": flooding (over " + std::to_string(static_cast<int>(settings.Limits.RefusedJoinsPerSecond)) +
          " refused joins a second for " + std::to_string(settings.Limits.FloodSeconds) + " s)");
      Disconnect(s, Flooding, "too many refused joins");
    }
  }

  void RefuseForDirectory(Session& s, bool isRandom) {
    Refuse(s, isRandom, JoinFailure::ServiceFull, "room directory unreachable");
  }

  void Redirect(Session& s, const std::string& owner, const std::string& roomName, bool isRandom) {
    Message m = MakeSimple(MessageType::Redirect);
    m.Address = owner;
    m.RoomName = roomName;
    m.IsRandom = isRandom;
    Log("redirect client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " to " + owner + " for room " +
        Quoted(roomName));
    Send(s, m);
  }

  // Adds the client to a room that exists here, or tells it why not.
  void EnterRoom(Session& s, Room& room, bool isRandom, bool isCreated) {
    if (!room.Options.IsOpen) return Refuse(s, isRandom, JoinFailure::RoomClosed, room.Name);
    if (!HasRoomFor(room)) return Refuse(s, isRandom, JoinFailure::RoomFull, room.Name);
    s.RoomName = room.Name;
    s.Actor = room.NextActor++;
    Message joined = MakeSimple(MessageType::Joined);
    joined.RoomName = room.Name;
    joined.Actor = s.Actor;
    joined.Options = room.Options;
    Message entered = MakeSimple(MessageType::PlayerEntered);
    entered.Actor = s.Actor;
    entered.Nickname = s.Nickname;
    for (std::uint32_t id : room.Members) {
      Session& other = sessions.at(id);
      joined.Players.push_back({other.Actor, other.Nickname});
      Send(other, entered);
    }
    room.Members.push_back(s.Id);
    ledger->SetInRoom(s.Id, true);
    joined.MasterActor = sessions.at(room.Members.front()).Actor;
    Send(s, joined);
    Log("join client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " room " + Quoted(room.Name) +
        " actor " + std::to_string(s.Actor) + (isCreated ? " (created)" : ""));
    UpdateOffer(room);
  }

  // Whether this client may make one more room; it is told why not.
  bool MayMakeRoom(Session& s, bool isRandom) {
    if (static_cast<int>(rooms.size()) >= settings.Limits.MaxRooms) {
      Refuse(s, isRandom, JoinFailure::ServiceFull, "");
      return false;
    }
    if (!ledger->MayMakeRoom(s.Source)) {
      Refuse(s, isRandom, JoinFailure::AddressRooms,
             "its address made " + std::to_string(settings.Limits.MaxRoomsPerAddress) + " rooms");
      return false;
    }
    return true;
  }

  Room* CreateRoom(Session& s, const std::string& name, const RoomOptions& options, bool isRandom) {
    if (!MayMakeRoom(s, isRandom)) return nullptr;
    Room& room = rooms[name];
    room.Name = name;
    room.Options = options;
    room.LobbyKey = LobbyKeyOf(options);
    room.Creator = s.Source;
    ledger->RoomMade(s.Source);
    Count([&](ServerStats& st) { st.Rooms = static_cast<int>(rooms.size()); });
    return &room;
  }

  // Puts the join in the directory's hands; its answer comes back in OnDirectoryAnswer.
  void AskDirectory(Session& s, DirectoryJoin join) {
    join.Ticket = nextTicket++;
    const bool isAsked = join.What == DirectoryJoin::Step::TakePlace
                             ? directory->TakePlace(s.Id, join.Ticket, join.LobbyKey)
                             : directory->ClaimRoom(s.Id, join.Ticket, join.RoomName);
    if (!isAsked) return RefuseForDirectory(s, join.IsRandom);
    s.Pending = std::move(join);
  }

  void OnJoinNamed(Session& s, const std::string& name, const RoomOptions& options, bool isRandom) {
    if (!s.RoomName.empty() || s.Pending.Ticket != 0) return Refuse(s, isRandom, JoinFailure::NotAllowed, "already in a room");
    if (!IsValidRoomName(name, settings.Limits)) return Refuse(s, isRandom, JoinFailure::BadName, "");
    if (!AreOptionsAllowed(options)) return Refuse(s, isRandom, JoinFailure::NotAllowed, "room options");
    if (auto it = rooms.find(name); it != rooms.end()) return EnterRoom(s, it->second, isRandom, false);
    if (!MayMakeRoom(s, isRandom)) return;
    if (directory != nullptr) {
      DirectoryJoin join;
      join.What = DirectoryJoin::Step::ClaimNamed;
      join.RoomName = name;
      join.Options = options;
      join.IsRandom = isRandom;
      return AskDirectory(s, std::move(join));
    }
    if (Room* room = CreateRoom(s, name, options, isRandom)) EnterRoom(s, *room, isRandom, true);
  }

  // The directory's answer to a join it was asked about (or to a claim made again after Redis
  // came back, which no session waits for).
  void OnDirectoryAnswer(const DirectoryWorker::Answer& a) {
    const auto it = sessions.find(a.Session);
    if (it == sessions.end() || it->second.Pending.Ticket != a.Ticket || it->second.State != Session::Phase::Ready) {
      return;
    }
    Session& s = it->second;
    DirectoryJoin join = std::move(s.Pending);
    s.Pending = {};
    if (!a.IsAnswered) return RefuseForDirectory(s, join.IsRandom);
    const std::string& self = directory->NodeAddress();
    switch (join.What) {
      case DirectoryJoin::Step::ClaimNamed:
        if (a.Owner != self) return Redirect(s, a.Owner, join.RoomName, join.IsRandom);
        // Another client here may have made it while the claim was on its way.
        if (auto room = rooms.find(join.RoomName); room != rooms.end()) return EnterRoom(s, room->second, join.IsRandom, false);
        if (Room* room = CreateRoom(s, join.RoomName, join.Options, join.IsRandom)) EnterRoom(s, *room, join.IsRandom, true);
        return;
      case DirectoryJoin::Step::TakePlace:
        if (a.Offer) {
          if (a.Offer->OwnerAddress != self) return Redirect(s, a.Offer->OwnerAddress, a.Offer->RoomName, true);
          if (auto room = rooms.find(a.Offer->RoomName);
              room != rooms.end() && Matches(room->second, join.Expected, join.ExpectedMaxPlayers)) {
            return EnterRoom(s, room->second, true, false);
          }
        }
        if (!MayMakeRoom(s, true)) return;
        join.What = DirectoryJoin::Step::ClaimFresh;
        join.RoomName = FreshRoomName();
        return AskDirectory(s, std::move(join));
      case DirectoryJoin::Step::ClaimFresh:
        if (a.Owner != self) return Refuse(s, true, JoinFailure::NoMatchFound, "name taken");
        if (Room* room = CreateRoom(s, join.RoomName, join.Options, true)) EnterRoom(s, *room, true, true);
        return;
    }
  }

  // Answers that came in, and what changed in whether Redis answers.
  void WatchDirectory() {
    if (directory == nullptr) return;
    for (const DirectoryWorker::Answer& a : directory->TakeAnswers()) OnDirectoryAnswer(a);
    const bool isReachable = directory->IsReachable();
    if (isReachable == wasDirectoryReachable) return;
    wasDirectoryReachable = isReachable;
    if (!isReachable) {
      Log("the room directory does not answer: new rooms that need it are refused; the rooms here play on");
      return;
    }
    // Entries may have lapsed while Redis was away: claim this node's rooms again and list the
    // waiting ones in the lobby again.
    Log("the room directory answers again");
    for (const auto& [name, room] : rooms) {
      directory->ClaimRoom(0, 0, name);
      UpdateOffer(room);
    }
  }

  bool Matches(const Room& room, const Properties& expected, int expectedMaxPlayers) const {
    if (!room.Options.IsOpen || !room.Options.IsVisible || !HasRoomFor(room)) return false;
    if (expectedMaxPlayers != 0 && room.Options.MaxPlayers != expectedMaxPlayers) return false;
    return std::all_of(expected.begin(), expected.end(), [&](const auto& kv) {
      auto it = room.Options.CustomProperties.find(kv.first);
      return it != room.Options.CustomProperties.end() && it->second == kv.second;
    });
  }

  std::string FreshRoomName() {
    std::uint8_t random[8];
    randombytes_buf(random, sizeof random);
    char hex[17];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    return std::string("public-") + hex;
  }

  void OnJoinRandom(Session& s, const Message& m) {
    if (!s.RoomName.empty() || s.Pending.Ticket != 0) return Refuse(s, true, JoinFailure::NotAllowed, "already in a room");
    if (!AreOptionsAllowed(m.Options)) return Refuse(s, true, JoinFailure::NotAllowed, "room options");
    const int expectedMax = m.ExpectedMaxPlayers;
    if (directory == nullptr) {
      // Fill-room matchmaking: the fullest matching room first, the oldest among equals.
      Room* best = nullptr;
      for (auto& [name, room] : rooms) {
        if (Matches(room, m.Expected, expectedMax) && (best == nullptr || room.Members.size() > best->Members.size())) {
          best = &room;
        }
      }
      if (best != nullptr) return EnterRoom(s, *best, true, false);
    } else {
      DirectoryJoin join;
      join.What = DirectoryJoin::Step::TakePlace;
      join.Options = m.Options;
      join.IsRandom = true;
      join.Expected = m.Expected;
      join.ExpectedMaxPlayers = expectedMax;
      // The lobby lists a room under the player limit it was made with.
      join.LobbyKey = LobbyKeyOf(m.Expected, expectedMax != 0 ? expectedMax : m.Options.MaxPlayers);
      return AskDirectory(s, std::move(join));
    }
    if (Room* room = CreateRoom(s, FreshRoomName(), m.Options, true)) EnterRoom(s, *room, true, true);
  }

  void UpdateOffer(const Room& room) {
    if (directory == nullptr) return;
    const int maxPlayers = PlayerLimitOf(room);
    const int freePlaces = room.Options.IsOpen && room.Options.IsVisible
                               ? std::max(0, maxPlayers - static_cast<int>(room.Members.size()))
                               : 0;
    directory->OfferRoom(room.LobbyKey, room.Name, freePlaces);
  }

  void LeaveRoom(Session& s, bool tellLeaver) {
    if (s.RoomName.empty()) return;
    auto it = rooms.find(s.RoomName);
    if (it != rooms.end()) {
      Room& room = it->second;
      room.Members.erase(std::remove(room.Members.begin(), room.Members.end(), s.Id), room.Members.end());
      ledger->SetInRoom(s.Id, false);
      Log("leave client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " room " + Quoted(room.Name));
      if (room.Members.empty()) {
        if (directory != nullptr) directory->ReleaseRoom(room.Name, room.LobbyKey);
        ledger->RoomGone(room.Creator);
        rooms.erase(it);
        Count([&](ServerStats& st) { st.Rooms = static_cast<int>(rooms.size()); });
      } else {
        // The oldest member left is the master: it takes over when the master leaves.
        Message left = MakeSimple(MessageType::PlayerLeft);
        left.Actor = s.Actor;
        left.MasterActor = sessions.at(room.Members.front()).Actor;
        for (std::uint32_t id : room.Members) Send(sessions.at(id), left);
        UpdateOffer(room);
      }
    }
    s.RoomName.clear();
    s.Actor = 0;
    if (tellLeaver) Send(s, MakeSimple(MessageType::Left));
  }

  Room* RoomOf(Session& s) {
    if (s.RoomName.empty()) {
      Count([](ServerStats& st) { ++st.Drops.NotInRoom; });
      return nullptr;
    }
    return &rooms.at(s.RoomName);
  }

  void OnSetRoomFlags(Session& s, const Message& m) {
    Room* room = RoomOf(s);
    if (room == nullptr) return;
    if (room->Members.front() != s.Id) {
      Count([](ServerStats& st) { ++st.Drops.NotMaster; });
      return;
    }
    room->Options.IsOpen = m.IsOpen;
    room->Options.IsVisible = m.IsVisible;
    Message flags = MakeSimple(MessageType::RoomFlags);
    flags.IsOpen = m.IsOpen;
    flags.IsVisible = m.IsVisible;
    for (std::uint32_t id : room->Members) Send(sessions.at(id), flags);
    UpdateOffer(*room);
  }

  void OnRemoteCall(Session& s, const Message& m) {
    Room* room = RoomOf(s);
    if (room == nullptr) return;
    if (m.Method.empty() || m.Method.size() > MaxMethodBytes) {
      Count([](ServerStats& st) { ++st.Drops.Garbage; });
      return;
    }
    Message relay = MakeSimple(MessageType::RemoteCallReceived);
    relay.Actor = s.Actor;
    relay.Method = m.Method;
    relay.Payload = m.Payload;
    for (std::uint32_t id : room->Members) {
      if (id != s.Id) Send(sessions.at(id), relay);
    }
  }

  // Frees the slots of the host's connects never verified within UnverifiedPeerSeconds (a round
  // trip and a resend or two on any link a game is played over). On the host's own thread.
  void ReapUnverifiedPeers(HostWorker& w, double now) {
    if (now - w.LastReapAt < 0.25) return;
    w.LastReapAt = now;
    std::map<std::pair<ENetPeer*, std::uint32_t>, double> still;
    for (std::size_t i = 0; i < w.Host->peerCount; ++i) {
      ENetPeer* peer = &w.Host->peers[i];
      if (peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) continue;
      const auto key = std::make_pair(peer, peer->connectID);
      const auto seen = w.UnverifiedSince.find(key);
      const double since = seen == w.UnverifiedSince.end() ? now : seen->second;
      if (now - since > UnverifiedPeerSeconds) {
        LogAtMostEverySecond("unverified", "refuse " + AddressText(peer->address) + ": its connect was never verified", now);
        Count([](ServerStats& st) { ++st.Drops.HandshakeTimeouts; });
        enet_peer_reset(peer);
        continue;
      }
      still.emplace(key, since);
    }
    w.UnverifiedSince.swap(still);
  }

  void CheckTimeouts(double now) {
    if (now - lastTimeoutCheck < 0.25) return;
    lastTimeoutCheck = now;
    ledger->Prune(now);
    const Limits& l = settings.Limits;
    for (auto& [id, s] : sessions) {
      if (s.State == Session::Phase::Closing) {
        if (now - s.LastMessageAt > 1.0) Post(s, {Outgoing::Kind::Disconnect, nullptr, 0, nullptr, {}, s.ClosingCode});
        continue;
      }
      if (s.State != Session::Phase::Ready && now - s.ConnectedAt > l.HandshakeSeconds) {
        Count([](ServerStats& st) { ++st.Drops.HandshakeTimeouts; });
        LogAtMostEverySecond("handshake time-out",
                             "refuse " + s.Address + ": handshake not finished in time", now);
        s.IsHandshakeFailure = true;
        Disconnect(s, TimedOut, "handshake time-out");
      } else if (s.State == Session::Phase::Ready && now - s.LastMessageAt > l.IdleSeconds) {
        Count([](ServerStats& st) { ++st.Drops.IdleTimeouts; });
        Log("disconnect client " + std::to_string(id) + " " + Quoted(s.Nickname) + ": idle");
        Disconnect(s, TimedOut, "idle time-out");
      }
    }
  }

  void Heartbeat(double now) {
    // Three beats per time to live, so one late beat never lets a live node's entries lapse.
    if (directory == nullptr || now - lastHeartbeat < settings.DirectoryEntrySeconds / 3.0) return;
    lastHeartbeat = now;
    std::vector<std::string> owned;
    owned.reserve(rooms.size());
    for (const auto& [name, room] : rooms) owned.push_back(name);
    directory->Heartbeat(std::move(owned));
  }

  static std::string ClientsPerHostText(const ServerStats& st) {
    if (st.ClientsPerHost.size() < 2) return "";
    std::string text = " clients per host";
    for (int n : st.ClientsPerHost) {
      text += ' ';
      text += std::to_string(n);
    }
    return text;
  }

  void StatsLine(double now) {
    if (settings.StatsSeconds <= 0 || now - lastStatsAt < settings.StatsSeconds) return;
    const double span = now - lastStatsAt;
    lastStatsAt = now;
    ServerStats st;
    {
      std::lock_guard lock(statsMutex);
      st = stats;
    }
    auto rate = [&](std::uint64_t v, std::uint64_t before) {
      char text[32];
      std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v - before) / span);
      return std::string(text);
    };
    const DropCounts& d = st.Drops;
    Log("stats clients " + std::to_string(st.Clients) + " rooms " + std::to_string(st.Rooms) + " messages/s in " +
        rate(st.MessagesIn, lastStats.MessagesIn) + " out " + rate(st.MessagesOut, lastStats.MessagesOut) +
        " bytes/s in " + rate(st.BytesIn, lastStats.BytesIn) + " out " + rate(st.BytesOut, lastStats.BytesOut) +
        " drops garbage " + std::to_string(d.Garbage) + " forged " + std::to_string(d.Forged) + " replayed " +
        std::to_string(d.Replayed) + " out-of-order " + std::to_string(d.OutOfOrder) + " oversized " +
        std::to_string(d.Oversized) + " throttled " + std::to_string(d.Throttled) + " not-in-room " +
        std::to_string(d.NotInRoom) + " not-master " + std::to_string(d.NotMaster) + " handshake-timeouts " +
        std::to_string(d.HandshakeTimeouts) + " idle-timeouts " + std::to_string(d.IdleTimeouts) + " floods " +
        std::to_string(d.FloodDisconnects) + " refused " + std::to_string(d.Refused) + " made-way " +
        std::to_string(d.MadeWay) + " not-reading " + std::to_string(d.NotReading) + " queued-bytes " +
        std::to_string(queuedBytes.load()) + ClientsPerHostText(st));
    lastStats = st;
  }

  void HandleEvent(ENetEvent& event) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: OnConnect(event.peer); break;
      case ENET_EVENT_TYPE_RECEIVE:
        OnReceive(event.peer, *event.packet);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(event.peer); break;
      case ENET_EVENT_TYPE_NONE: break;
    }
  }

  // One round of one host, on its own thread: waits for its socket or a wake-up, lets ENet take
  // in what came (outside the lock, so the hosts do their network work side by side), handles
  // the events under the logic lock, and sends what the logic handed this host.
  void ServeHost(HostWorker& w, int timeoutMs) {
    // ENet walks every peer of the host two or three times a round, busy or not; a host woken for
    // each datagram would spend its time walking. So a host with thousands of clients starts its
    // rounds no closer than a quarter of a microsecond per client (1 ms at most) and takes in
    // what came meanwhile at once: at 3,300 clients a host this way needs half the CPU, and the
    // relay's tail shrinks with the queues.
    const double gap = std::min(MaxRoundGapSeconds, w.Clients * RoundGapSecondsPerClient);
    if (const double early = w.LastRoundAt + gap - NowSeconds(); early > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(early));
    }
    w.LastRoundAt = NowSeconds();
    pollfd waits[2] = {{w.Host->socket, POLLIN, 0}, {w.WakeFd, POLLIN, 0}};
    if (::poll(waits, 2, std::max(0, timeoutMs)) > 0 && (waits[1].revents & POLLIN) != 0) {
      std::uint64_t wakes = 0;
      [[maybe_unused]] const auto read = ::read(w.WakeFd, &wakes, sizeof wakes);
    }
    w.Events.clear();
    ENetEvent event;
    for (int r = enet_host_service(w.Host, &event, 0); r > 0; r = enet_host_check_events(w.Host, &event)) {
      w.Events.push_back(event);
    }
    w.Sending.clear();
    {
      std::lock_guard lock(logicMutex);
      servingWorker = &w;
      for (ENetEvent& e : w.Events) {
        const bool wasClient = e.type == ENET_EVENT_TYPE_DISCONNECT && SessionOf(e.peer) != nullptr;
        HandleEvent(e);
        if (e.type == ENET_EVENT_TYPE_CONNECT && SessionOf(e.peer) != nullptr) ++w.Clients;
        if (wasClient) --w.Clients;
        if (e.type != ENET_EVENT_TYPE_RECEIVE) Count([&](ServerStats& st) { st.ClientsPerHost[w.Index] = w.Clients; });
        // After each event, so one round's relaying cannot pile up past the queues' caps.
        LetSlowReadersGo();
      }
      ReapUnverifiedPeers(w, NowSeconds());
      servingWorker = nullptr;
      w.Sending.swap(w.Outbox);
    }
    WakeHandedHosts();
    if (w.Sending.empty()) return;
    for (const Outgoing& o : w.Sending) Deliver(o);
    enet_host_flush(w.Host);
  }

  void Deliver(const Outgoing& o) {
    const bool isSameClient = o.Peer->data == reinterpret_cast<void*>(static_cast<std::uintptr_t>(o.SessionId));
    switch (o.What) {
      case Outgoing::Kind::Message: {
        if (!isSameClient) {
          o.Meter->Cancel(o.Counted);
          break;
        }
        const Bytes sealed = o.Channel->Seal(o.Plain);
        ENetPacket* packet = o.Meter->MakePacket(sealed, o.Counted);
        if (packet == nullptr) break;
        if (enet_peer_send(o.Peer, RoomChannel, packet) != 0) {
          enet_packet_destroy(packet);  // its meter lets it go
          break;
        }
        Count([&](ServerStats& st) {
          ++st.MessagesOut;
          st.BytesOut += sealed.size();
        });
        break;
      }
      case Outgoing::Kind::DisconnectLater:
        if (isSameClient) enet_peer_disconnect_later(o.Peer, o.Code);
        break;
      case Outgoing::Kind::Disconnect:
        if (isSameClient) enet_peer_disconnect(o.Peer, o.Code);
        break;
    }
  }

  // The work of one round that is not any host's: time-outs, the heartbeat and the stats line.
  void ServeNode() {
    {
      std::lock_guard lock(logicMutex);
      const double now = NowSeconds();
      WatchDirectory();
      LetSlowReadersGo();
      CheckTimeouts(now);
      Heartbeat(now);
      StatsLine(now);
    }
    WakeHandedHosts();
  }
};

RoomServer::RoomServer(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
RoomServer::~RoomServer() = default;

std::unique_ptr<RoomServer> RoomServer::Start(ServerSettings settings, std::string& error) {
  if (!InitCrypto() || !InitEnet()) {
    error = "cannot start the network or crypto library";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, settings.ListenHost.c_str()) != 0 &&
      enet_address_set_host(&address, settings.ListenHost.c_str()) != 0) {
    error = "cannot resolve the listen address '" + settings.ListenHost + "'";
    return nullptr;
  }
  address.port = settings.Port;
  const int hostCount = HostsFor(settings.Limits.MaxClients, settings.Hosts);
  HostBounds bounds;
  // ENet itself drops anything far beyond the message limit before it is put together.
  bounds.MaximumPacketSize = 2 * (settings.Limits.MaxMessageBytes + EnvelopeBytes);
  // And holds no more than two such packets of a peer's waiting to be read (fragments being put
  // together included); its default, 32 MB a peer, would let a few thousand peers fill any memory.
  bounds.MaximumWaitingData = 2 * bounds.MaximumPacketSize;
  // ENet's own share per address, counted before any session exists: a connect whose
  // verification is never acknowledged holds a peer for ENet's whole time-out, and a stream of
  // them from one address would otherwise fill the peer table. Room for the address's sessions,
  // its unfinished handshakes and some being closed. Per host: the kernel spreads one address's
  // connections over the hosts, and the ledger holds the address to its share of the node.
  bounds.DuplicatePeers =
      static_cast<std::size_t>(settings.Limits.MaxSessionsPerAddress + 2 * settings.Limits.MaxHalfOpenPerAddress);
  std::string listenError;
  impl->listen = OpenListenHosts(address, hostCount, PeerSlotsPerHost(settings.Limits.MaxClients, hostCount), 1,
                                 bounds, listenError);
  if (impl->listen.Hosts.empty()) {
    error = "cannot listen on " + settings.ListenHost + ":" + std::to_string(settings.Port) +
            " (is another server there?)";
    return nullptr;
  }
  for (ENetHost* host : impl->listen.Hosts) {
    auto worker = std::make_unique<HostWorker>();
    worker->Index = impl->workers.size();
    worker->Host = host;
    worker->WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (worker->WakeFd < 0) {
      error = "cannot make an event descriptor for the server's threads";
      return nullptr;
    }
    impl->workers.push_back(std::move(worker));
  }
  impl->stats.ClientsPerHost.assign(impl->workers.size(), 0);
  const std::uint16_t port = impl->listen.Hosts.front()->address.port;
  impl->ledger = std::make_unique<AddressLedger>(settings.Limits);
  impl->decodeLimits.MaxPayloadBytes = settings.Limits.MaxMessageBytes;
  // Texts are read up to the wire's bound and then judged by the limits, so a long name gets its
  // "bad name" answer instead of vanishing as an unreadable message.
  impl->decodeLimits.MaxTextBytes = rooms::DecodeLimits{}.MaxTextBytes;
  if (settings.PublicAddress.empty()) {
    settings.PublicAddress = settings.ListenHost + ":" + std::to_string(port);
  }
  if (!settings.RedisAddress.empty()) {
    auto directory = RoomDirectory::Connect(settings.RedisAddress, settings.PublicAddress, settings.DirectoryEntrySeconds,
                                            settings.Limits.DirectoryTimeoutSeconds, error);
    if (directory == nullptr) return nullptr;
    impl->directory = std::make_unique<DirectoryWorker>(std::move(directory));
  }
  impl->lastStatsAt = NowSeconds();
  impl->settings = std::move(settings);
  impl->Log("listening on " + impl->settings.ListenHost + ":" + std::to_string(port) +
            " public key " + ToHex(impl->settings.Keys.Public) +
            (impl->directory ? " with the directory at " + impl->settings.RedisAddress : ""));
  for (const std::string& note : impl->listen.Notes) impl->Log(note);
  // The first host is serviced by the caller of Service(); every other one by a thread of its own.
  Impl* self = impl.get();
  for (std::size_t i = 1; i < impl->workers.size(); ++i) {
    HostWorker* w = impl->workers[i].get();
    w->Thread = std::thread([self, w] {
      while (!self->stopping.load()) self->ServeHost(*w, 5);
    });
  }
  return std::unique_ptr<RoomServer>(new RoomServer(std::move(impl)));
}

std::uint16_t RoomServer::Port() const { return impl->listen.Hosts.front()->address.port; }

const PublicKey& RoomServer::ServerPublicKey() const { return impl->settings.Keys.Public; }

void RoomServer::Service(int timeoutMs) {
  impl->ServeHost(*impl->workers.front(), timeoutMs);
  impl->ServeNode();
}

void RoomServer::Shutdown(const std::string& reason) {
  impl->Log("shutting down: " + reason);
  {
    std::lock_guard lock(impl->logicMutex);
    for (auto& [id, s] : impl->sessions) impl->Disconnect(s, ShuttingDown, reason);
  }
  impl->WakeHandedHosts();
  // Give the goodbyes and disconnects up to a second to be acknowledged, every host still serving.
  const double until = NowSeconds() + 1.0;
  while (NowSeconds() < until) {
    {
      std::lock_guard lock(impl->logicMutex);
      if (impl->sessions.empty()) break;
    }
    impl->ServeHost(*impl->workers.front(), 10);
  }
  // With the hosts' threads stopped, this thread is the only one left to touch any peer.
  impl->StopWorkers();
  std::lock_guard lock(impl->logicMutex);
  impl->DropOutboxes();
  for (auto& [id, s] : impl->sessions) enet_peer_reset(s.Peer);
  while (!impl->sessions.empty()) impl->ReleaseSession(impl->sessions.begin()->second);
}

ServerStats RoomServer::Stats() const {
  std::lock_guard lock(impl->statsMutex);
  return impl->stats;
}

std::unique_ptr<RoomServerThread> RoomServerThread::Start(ServerSettings settings, std::string& error) {
  auto server = RoomServer::Start(std::move(settings), error);
  if (server == nullptr) return nullptr;
  std::unique_ptr<RoomServerThread> t(new RoomServerThread);
  t->port = server->Port();
  t->server = std::move(server);
  RoomServerThread* self = t.get();
  t->thread = std::thread([self] {
    while (!self->stopping.load()) self->server->Service(5);
    self->server->Shutdown("the host is closing");
  });
  return t;
}

RoomServerThread::~RoomServerThread() {
  stopping = true;
  if (thread.joinable()) thread.join();
}

}  // namespace rooms
