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

#include "server/listen_hosts.h"
#include "server/protocol.h"
#include "server/room_directory.h"

namespace rooms {

std::uint64_t DropCounts::Total() const {
  return Garbage + Forged + Replayed + OutOfOrder + Oversized + Throttled + NotInRoom + NotMaster +
         HandshakeTimeouts + IdleTimeouts + FloodDisconnects + Refused;
}

namespace {

// ENet disconnect codes the server gives, so a client can tell why it was let go.
enum DisconnectCode : std::uint32_t { ByClient = 0, ShuttingDown = 1, Flooding = 2, TimedOut = 3,
                                      BadHandshake = 4, ServerFull = 5, BadHello = 6 };

// Room traffic has one reliable, ordered channel.
constexpr std::uint8_t RoomChannel = 0;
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

struct Session {
  enum class Phase { AwaitHandshake, AwaitHello, Ready, Closing };
  std::uint32_t Id = 0;
  ENetPeer* Peer = nullptr;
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
  std::uint32_t ClosingCode = 0;
};

struct Room {
  std::string Name;
  RoomOptions Options;
  std::vector<std::uint32_t> Members;  // in the order they joined: the first is the master client
  std::int32_t NextActor = 1;
  std::string LobbyKey;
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
  std::unique_ptr<RoomDirectory> directory;
  std::uint32_t nextSessionId = 1;
  DecodeLimits decodeLimits;

  mutable std::mutex statsMutex;
  ServerStats stats;
  ServerStats lastStats;
  double lastStatsAt = 0;
  double lastTimeoutCheck = 0;
  double lastHeartbeat = 0;

  ~Impl() {
    StopWorkers();
    workers.clear();
    DestroyListenHosts(listen);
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
    if (s.Channel == nullptr || s.State == Session::Phase::Closing) return;
    Post(s, {Outgoing::Kind::Message, nullptr, 0, s.Channel.get(), EncodeMessage(message), 0});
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

  void OnConnect(ENetPeer* peer) {
    const std::string address = AddressText(peer->address);
    if (static_cast<int>(sessions.size()) >= settings.Limits.MaxClients) {
      Count([](ServerStats& st) { ++st.Drops.Refused; });
      Log("refuse " + address + ": the server holds its " + std::to_string(settings.Limits.MaxClients) +
          " clients");
      enet_peer_disconnect(peer, ServerFull);
      return;
    }
    const Limits& l = settings.Limits;
    const std::uint32_t id = nextSessionId++;
    Session s{id, peer, Session::Phase::AwaitHandshake, nullptr, address, {}, 0, {}, 0, NowSeconds(), NowSeconds(),
              TokenBucket(l.MessagesPerSecond, l.MessageBurst), TokenBucket(l.BytesPerSecond, l.ByteBurst), 0};
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    sessions.emplace(id, std::move(s));
    enet_peer_timeout(peer, PeerTimeoutLimit, PeerTimeoutMinimumMs, PeerTimeoutMaximumMs);
    Count([&](ServerStats& st) { st.Clients = static_cast<int>(sessions.size()); });
  }

  void OnDisconnect(ENetPeer* peer) {
    Session* s = SessionOf(peer);
    if (s == nullptr) return;
    if (s->State != Session::Phase::Closing) LeaveRoom(*s, false);
    if (s->State == Session::Phase::Ready || !s->Nickname.empty()) {
      Log("disconnect client " + std::to_string(s->Id) + " " + Quoted(s->Nickname));
    }
    sessions.erase(s->Id);
    peer->data = nullptr;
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
        Log("refuse " + s.Address + ": not a room-service handshake");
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
      return;
    }
    if (plain.size() > settings.Limits.MaxMessageBytes + EnvelopeBytes) {
      Count([](ServerStats& st) { ++st.Drops.Oversized; });
      return;
    }
    const double now = NowSeconds();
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
      Log("refuse " + s.Address + ": " + why);
      s.State = Session::Phase::Ready;  // so the goodbye can tell why
      Disconnect(s, BadHello, why);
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

  static bool HasRoomFor(const Room& room) {
    return room.Options.MaxPlayers == 0 || static_cast<int>(room.Members.size()) < room.Options.MaxPlayers;
  }

  void Refuse(Session& s, bool isRandom, JoinFailure code, const std::string& detail) {
    Log("refuse join client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + ": " + JoinFailureText(code) +
        (detail.empty() ? "" : " (" + detail + ")"));
    Send(s, MakeJoinFailed(isRandom, code));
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
    joined.MasterActor = sessions.at(room.Members.front()).Actor;
    Send(s, joined);
    Log("join client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " room " + Quoted(room.Name) +
        " actor " + std::to_string(s.Actor) + (isCreated ? " (created)" : ""));
    UpdateOffer(room);
  }

  Room* CreateRoom(Session& s, const std::string& name, const RoomOptions& options, bool isRandom) {
    if (static_cast<int>(rooms.size()) >= settings.Limits.MaxRooms) {
      Refuse(s, isRandom, JoinFailure::ServiceFull, "");
      return nullptr;
    }
    Room& room = rooms[name];
    room.Name = name;
    room.Options = options;
    room.LobbyKey = LobbyKeyOf(options);
    Count([&](ServerStats& st) { st.Rooms = static_cast<int>(rooms.size()); });
    return &room;
  }

  void OnJoinNamed(Session& s, const std::string& name, const RoomOptions& options, bool isRandom) {
    if (!s.RoomName.empty()) return Refuse(s, isRandom, JoinFailure::NotAllowed, "already in a room");
    if (!IsValidRoomName(name, settings.Limits)) return Refuse(s, isRandom, JoinFailure::BadName, "");
    if (!AreOptionsAllowed(options)) return Refuse(s, isRandom, JoinFailure::NotAllowed, "room options");
    if (auto it = rooms.find(name); it != rooms.end()) return EnterRoom(s, it->second, isRandom, false);
    if (directory != nullptr) {
      const auto owner = directory->ClaimRoom(name);
      if (!owner) return Refuse(s, isRandom, JoinFailure::ServiceFull, "room directory unreachable");
      if (*owner != directory->NodeAddress()) return Redirect(s, *owner, name, isRandom);
    }
    if (Room* room = CreateRoom(s, name, options, isRandom)) EnterRoom(s, *room, isRandom, true);
  }

  static bool Matches(const Room& room, const Properties& expected, int expectedMaxPlayers) {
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
    if (!s.RoomName.empty()) return Refuse(s, true, JoinFailure::NotAllowed, "already in a room");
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
      const std::string key = LobbyKeyOf(m.Expected, expectedMax != 0 ? expectedMax : m.Options.MaxPlayers);
      if (const auto offer = directory->TakePlace(key)) {
        if (offer->OwnerAddress != directory->NodeAddress()) return Redirect(s, offer->OwnerAddress, offer->RoomName, true);
        if (auto it = rooms.find(offer->RoomName); it != rooms.end() && Matches(it->second, m.Expected, expectedMax)) {
          return EnterRoom(s, it->second, true, false);
        }
      }
    }
    std::string name = FreshRoomName();
    if (directory != nullptr) {
      const auto owner = directory->ClaimRoom(name);
      if (!owner) return Refuse(s, true, JoinFailure::ServiceFull, "room directory unreachable");
      if (*owner != directory->NodeAddress()) return Refuse(s, true, JoinFailure::NoMatchFound, "name taken");
    }
    if (Room* room = CreateRoom(s, name, m.Options, true)) EnterRoom(s, *room, true, true);
  }

  void UpdateOffer(const Room& room) {
    if (directory == nullptr) return;
    const int maxPlayers = room.Options.MaxPlayers == 0 ? 255 : room.Options.MaxPlayers;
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
      Log("leave client " + std::to_string(s.Id) + " " + Quoted(s.Nickname) + " room " + Quoted(room.Name));
      if (room.Members.empty()) {
        if (directory != nullptr) directory->ReleaseRoom(room.Name, room.LobbyKey);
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

  void CheckTimeouts(double now) {
    if (now - lastTimeoutCheck < 0.25) return;
    lastTimeoutCheck = now;
    const Limits& l = settings.Limits;
    for (auto& [id, s] : sessions) {
      if (s.State == Session::Phase::Closing) {
        if (now - s.LastMessageAt > 1.0) Post(s, {Outgoing::Kind::Disconnect, nullptr, 0, nullptr, {}, s.ClosingCode});
        continue;
      }
      if (s.State != Session::Phase::Ready && now - s.ConnectedAt > l.HandshakeSeconds) {
        Count([](ServerStats& st) { ++st.Drops.HandshakeTimeouts; });
        Log("refuse " + s.Address + ": handshake not finished in time");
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
    directory->Heartbeat(owned);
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
        std::to_string(d.FloodDisconnects) + " refused " + std::to_string(d.Refused) + ClientsPerHostText(st));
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
      }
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
        if (!isSameClient) break;
        const Bytes sealed = o.Channel->Seal(o.Plain);
        ENetPacket* packet = enet_packet_create(sealed.data(), sealed.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(o.Peer, RoomChannel, packet) != 0) {
          enet_packet_destroy(packet);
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
  std::string listenError;
  impl->listen = OpenListenHosts(address, hostCount, PeerSlotsPerHost(settings.Limits.MaxClients, hostCount), 1,
                                 listenError);
  if (impl->listen.Hosts.empty()) {
    error = "cannot listen on " + settings.ListenHost + ":" + std::to_string(settings.Port) +
            " (is another server there?)";
    return nullptr;
  }
  for (ENetHost* host : impl->listen.Hosts) {
    // ENet itself drops anything far beyond the message limit before it is put together.
    host->maximumPacketSize = 2 * (settings.Limits.MaxMessageBytes + EnvelopeBytes);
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
  impl->decodeLimits.MaxPayloadBytes = settings.Limits.MaxMessageBytes;
  // Texts are read up to the wire's bound and then judged by the limits, so a long name gets its
  // "bad name" answer instead of vanishing as an unreadable message.
  impl->decodeLimits.MaxTextBytes = rooms::DecodeLimits{}.MaxTextBytes;
  if (settings.PublicAddress.empty()) {
    settings.PublicAddress = settings.ListenHost + ":" + std::to_string(port);
  }
  if (!settings.RedisAddress.empty()) {
    impl->directory = RoomDirectory::Connect(settings.RedisAddress, settings.PublicAddress,
                                             settings.DirectoryEntrySeconds, error);
    if (impl->directory == nullptr) return nullptr;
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
  for (auto& [id, s] : impl->sessions) enet_peer_reset(s.Peer);
  impl->sessions.clear();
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
