#include "services/rooms_client.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>

#include "engine/log.h"
#include "server/limits.h"

namespace services {

namespace {
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A quiet client says something at least this often, and three times per idle time-out of the
// server's (which its welcome names).
constexpr double MaxPingSeconds = 15;
// Redirects followed in a row for one join before giving up (a loop between nodes).
constexpr int MaxRedirects = 3;
const std::size_t MaxPayloadBytes = rooms::Limits{}.MaxMessageBytes;

bool InitEnet() {
  static const bool ok = enet_initialize() == 0;
  return ok;
}
}  // namespace

struct RoomsClient::Event {
  enum class Kind { Ready, Message, Lost } What = Kind::Message;
  std::uint64_t Generation = 0;
  rooms::Message Message;
  std::string Reason;
};

// Everything the network side owns. Only the commands and events cross between the threads,
// under the mutex; the rest is touched by the network round alone.
struct RoomsClient::Network {
  struct Command {
    enum class Kind { Connect, Send, Disconnect } What = Kind::Send;
    RoomsConnectSettings Settings;
    std::string Nickname;
    std::uint64_t Generation = 0;
    rooms::Message Message;
  };

  std::mutex mutex;
  std::vector<Command> commands;
  std::vector<Event> events;
  std::atomic<bool> stopping{false};
  std::atomic<std::uint64_t> dropped{0};

  enum class Phase { Idle, Connecting, Handshaking, Ready };
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  Phase phase = Phase::Idle;
  RoomsConnectSettings settings;
  RoomsServerAddress current;
  std::string nickname;
  std::uint64_t generation = 0;
  std::unique_ptr<rooms::SecureChannel> channel;
  double deadline = 0;
  bool hasTriedNoAnswer = false;
  std::optional<rooms::Message> pendingJoin;  // sent once a redirected connection is welcomed
  rooms::Message lastJoin;
  int redirects = 0;
  double lastSentAt = 0;
  double pingSeconds = MaxPingSeconds;

  ~Network() {
    if (peer != nullptr) enet_peer_disconnect_now(peer, 0);
    if (host != nullptr) enet_host_destroy(host);
  }

  void PostEvent(Event::Kind kind, rooms::Message message = {}, std::string reason = {}) {
    std::lock_guard lock(mutex);
    events.push_back(Event{kind, generation, std::move(message), std::move(reason)});
  }

  void Reset() {
    if (peer != nullptr) enet_peer_reset(peer);
    peer = nullptr;
    channel.reset();
    phase = Phase::Idle;
    pendingJoin.reset();
    redirects = 0;
  }

  void Lose(const std::string& reason) {
    PostEvent(Event::Kind::Lost, {}, reason);
    Reset();
  }

  void StartConnect(const RoomsServerAddress& server, double answerSeconds) {
    current = server;
    // Spares for old peers still handing over what was sent before their goodbye.
    if (host == nullptr) host = enet_host_create(nullptr, 4, 1, 0, 0);
    ENetAddress address{};
    if (host == nullptr || (enet_address_set_host_ip(&address, server.Host.c_str()) != 0 &&
                            enet_address_set_host(&address, server.Host.c_str()) != 0)) {
      Lose("cannot reach the room server at " + server.Host);
      return;
    }
    address.port = server.Port;
    peer = enet_host_connect(host, &address, 1, 0);
    if (peer == nullptr) {
      Lose("cannot open a connection");
      return;
    }
    enet_peer_timeout(peer, rooms::PeerTimeoutLimit, rooms::PeerTimeoutMinimumMs, rooms::PeerTimeoutMaximumMs);
    phase = Phase::Connecting;
    deadline = NowSeconds() + answerSeconds;
  }

  void SendRaw(const rooms::Bytes& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
    lastSentAt = NowSeconds();
  }

  void SendSealed(const rooms::Message& message) {
    if (channel == nullptr || peer == nullptr) return;
    if (message.Type == rooms::MessageType::JoinRandom || message.Type == rooms::MessageType::JoinNamed) {
      lastJoin = message;
      redirects = 0;
    }
    SendRaw(channel->Seal(rooms::EncodeMessage(message)));
  }

  void OnConnected() {
    const rooms::KeyPair mine = rooms::GenerateKeyPair();
    const auto keys = rooms::ClientSessionKeys(mine, current.Key);
    if (!keys) {
      Lose("the room server's key is not usable");
      return;
    }
    channel = std::make_unique<rooms::SecureChannel>(*keys);
    SendRaw(rooms::EncodeHandshake(mine.Public));
    SendRaw(channel->Seal(rooms::EncodeMessage(rooms::MakeHello(nickname, settings.AppVersion))));
    phase = Phase::Handshaking;
  }

  void OnRedirect(const rooms::Message& m) {
    std::string host;
    std::uint16_t port = 0;
    if (++redirects > MaxRedirects || !rooms::ParseHostPort(m.Address, host, port)) {
      PostEvent(Event::Kind::Message, rooms::MakeJoinFailed(m.IsRandom, rooms::JoinFailure::NoMatchFound));
      return;
    }
    rooms::Message join = rooms::MakeJoinNamed(m.RoomName, lastJoin.Options);
    join.IsRandom = m.IsRandom;
    const int redirectsSoFar = redirects;
    enet_peer_disconnect_now(peer, 0);
    peer = nullptr;
    channel.reset();
    RoomsServerAddress next = current;
    next.Host = host;
    next.Port = port;
    StartConnect(next, settings.AnswerSeconds);
    pendingJoin = join;
    lastJoin = join;
    redirects = redirectsSoFar;
  }

  void OnPacket(const ENetPacket& packet) {
    rooms::Bytes plain;
    if (channel == nullptr ||
        channel->Open(std::span<const std::uint8_t>(packet.data, packet.dataLength), plain) != rooms::OpenResult::Ok) {
      ++dropped;
      return;
    }
    auto message = rooms::DecodeMessage(plain);
    if (!message) {
      ++dropped;
      return;
    }
    switch (message->Type) {
      case rooms::MessageType::Welcome:
        phase = Phase::Ready;
        pingSeconds = std::clamp(message->IdleSeconds / 3.0, 0.25, MaxPingSeconds);
        if (pendingJoin) {
          // A redirect: the game already knows it is connected; it waits for the join's answer.
          rooms::Message join = *pendingJoin;
          pendingJoin.reset();
          const int redirectsSoFar = redirects;
          SendSealed(join);
          redirects = redirectsSoFar;
        } else {
          PostEvent(Event::Kind::Ready, *message);
        }
        break;
      case rooms::MessageType::Redirect: OnRedirect(*message); break;
      case rooms::MessageType::Goodbye:
        enet_peer_disconnect(peer, 0);
        Lose(message->Text);
        break;
      default: PostEvent(Event::Kind::Message, std::move(*message)); break;
    }
  }

  void OnNoAnswer() {
    if (settings.OnNoAnswer && !hasTriedNoAnswer) {
      hasTriedNoAnswer = true;
      Reset();
      if (settings.OnNoAnswer()) {
        StartConnect(settings.Server, settings.RetryAnswerSeconds);
        return;
      }
    }
    // A server that took the connection but never opened the sealed hello does not hold the
    // secret of the key this client pinned.
    Lose(phase == Phase::Handshaking ? "the server's key is not the one trusted" : "the room server did not answer");
  }

  void RunCommands() {
    std::vector<Command> taken;
    {
      std::lock_guard lock(mutex);
      taken.swap(commands);
    }
    for (Command& c : taken) {
      switch (c.What) {
        case Command::Kind::Connect:
          Reset();
          settings = std::move(c.Settings);
          nickname = std::move(c.Nickname);
          generation = c.Generation;
          hasTriedNoAnswer = false;
          StartConnect(settings.Server, settings.AnswerSeconds);
          break;
        case Command::Kind::Send:
          if (phase == Phase::Ready) SendSealed(c.Message);
          break;
        case Command::Kind::Disconnect:
          // What was sent before still goes out (a last shot result, say): ENet says goodbye
          // once the server has acknowledged all of it.
          if (peer != nullptr && phase != Phase::Idle) {
            enet_peer_disconnect_later(peer, 0);
            enet_host_flush(host);
          }
          peer = nullptr;  // ENet finishes the disconnect; its event is ignored below
          Reset();
          break;
      }
    }
  }

  // Services the host until no old peer holds messages the server has not acknowledged, or
  // for at most `seconds`.
  void FinishGoodbyes(double seconds) {
    if (host == nullptr) return;
    auto isHandingOver = [this] {
      for (std::size_t i = 0; i < host->peerCount; ++i) {
        if (host->peers[i].state == ENET_PEER_STATE_DISCONNECT_LATER) return true;
      }
      return false;
    };
    const double until = NowSeconds() + seconds;
    ENetEvent event;
    while (isHandingOver() && NowSeconds() < until) {
      if (enet_host_service(host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
    enet_host_flush(host);
  }

  void Round(int timeoutMs) {
    RunCommands();
    if (host == nullptr) {
      if (timeoutMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
      return;
    }
    ENetEvent event;
    int result = enet_host_service(host, &event, static_cast<enet_uint32>(timeoutMs));
    while (result > 0) {
      const bool isCurrent = event.peer == peer && peer != nullptr;
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          if (isCurrent) OnConnected();
          break;
        case ENET_EVENT_TYPE_RECEIVE:
          if (isCurrent) OnPacket(*event.packet);
          enet_packet_destroy(event.packet);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          if (isCurrent) {
            peer = nullptr;
            if (phase == Phase::Ready) Lose("the connection to the room server was lost");
            else OnNoAnswer();
          }
          break;
        case ENET_EVENT_TYPE_NONE: break;
      }
      result = enet_host_check_events(host, &event);
    }
    const double now = NowSeconds();
    if ((phase == Phase::Connecting || phase == Phase::Handshaking) && now > deadline) {
      OnNoAnswer();
    } else if (phase == Phase::Ready && now - lastSentAt > pingSeconds) {
      SendSealed(rooms::MakeSimple(rooms::MessageType::Ping));
    }
  }
};

RoomsClient::RoomsClient(Threading t) : threading(t), net(std::make_unique<Network>()) {
  if (!rooms::InitCrypto() || !InitEnet()) engine::LogError("The multiplayer client cannot start its libraries.");
  if (threading == Threading::NetworkThread) {
    thread = std::thread([this] {
      while (!net->stopping.load()) net->Round(net->host != nullptr ? 2 : 10);
    });
  }
}

RoomsClient::~RoomsClient() {
  Disconnect();
  net->stopping = true;
  if (thread.joinable()) thread.join();
  net->RunCommands();
  if (threading == Threading::NetworkThread) net->FinishGoodbyes(GoodbyeSeconds);
}

void RoomsClient::Service(int timeoutMs) {
  if (threading == Threading::CallerServices) net->Round(timeoutMs);
}

std::uint64_t RoomsClient::DroppedPackets() const { return net->dropped.load(); }

bool RoomsClient::Connect(RoomsConnectSettings settings) {
  if (isConnected) return false;
  isConnected = true;
  isReady = false;
  ClearRoom();
  Network::Command c;
  c.What = Network::Command::Kind::Connect;
  c.Settings = std::move(settings);
  c.Nickname = nickname_;
  c.Generation = ++generation;
  std::lock_guard lock(net->mutex);
  net->commands.push_back(std::move(c));
  return true;
}

void RoomsClient::Disconnect() {
  if (!isConnected) return;
  isConnected = false;
  isReady = false;
  ++generation;  // what the old connection still reports is ignored
  ClearRoom();
  ForgetRoomRequests();
  Network::Command c;
  c.What = Network::Command::Kind::Disconnect;
  std::lock_guard lock(net->mutex);
  net->commands.push_back(std::move(c));
}

void RoomsClient::Post(rooms::Message message) {
  Network::Command c;
  c.What = Network::Command::Kind::Send;
  c.Message = std::move(message);
  std::lock_guard lock(net->mutex);
  net->commands.push_back(std::move(c));
}

void RoomsClient::JoinRandomRoom(const rooms::Properties& expected, std::uint8_t maxPlayers,
                                 const rooms::RoomOptions& options) {
  if (!isReady || isInRoom) {
    // Told through Dispatch like any answer, so the caller has one path for failures.
    std::lock_guard lock(net->mutex);
    net->events.push_back(Event{Event::Kind::Message, generation,
                                rooms::MakeJoinFailed(true, rooms::JoinFailure::NotAllowed), {}});
    return;
  }
  Post(rooms::MakeJoinRandom(expected, maxPlayers, options));
  isJoinPending = true;
  isLeaveAfterJoin = false;
}

void RoomsClient::JoinOrCreateRoom(const std::string& name, const rooms::RoomOptions& options) {
  if (!isReady || isInRoom) {
    std::lock_guard lock(net->mutex);
    net->events.push_back(Event{Event::Kind::Message, generation,
                                rooms::MakeJoinFailed(false, rooms::JoinFailure::NotAllowed), {}});
    return;
  }
  Post(rooms::MakeJoinNamed(name, options));
  isJoinPending = true;
  isLeaveAfterJoin = false;
}

void RoomsClient::LeaveRoom() {
  if (isInRoom) {
    Post(rooms::MakeSimple(rooms::MessageType::Leave));
  } else if (isJoinPending) {
    // Asked for before the join's answer (a Back pressed at once): left as soon as it comes.
    isLeaveAfterJoin = true;
  }
}

void RoomsClient::SetRoomFlags(bool isOpen, bool isVisible) {
  if (!IsMasterClient()) {
    engine::LogError("Only the room's master client may open, close, show or hide it.");
    return;
  }
  rooms::Message m = rooms::MakeSimple(rooms::MessageType::SetRoomFlags);
  m.IsOpen = isOpen;
  m.IsVisible = isVisible;
  Post(std::move(m));
}

bool RoomsClient::SendRemoteCall(const std::string& method, rooms::Bytes payload) {
  if (!isInRoom) return false;
  if (payload.size() > MaxPayloadBytes) {
    engine::LogError("A remote call of " + std::to_string(payload.size()) + " bytes passes the limit and is not sent.");
    return false;
  }
  Post(rooms::MakeRemoteCall(method, std::move(payload)));
  return true;
}

void RoomsClient::ForgetRoomRequests() { isJoinPending = isLeaveAfterJoin = isLeavingUnannounced = false; }

void RoomsClient::ClearRoom() {
  isInRoom = false;
  roomName.clear();
  roomOptions = {};
  others.clear();
  localActor = 0;
  masterActor = 0;
}

int RoomsClient::Dispatch() {
  std::vector<Event> taken;
  {
    std::lock_guard lock(net->mutex);
    taken.swap(net->events);
  }
  int ran = 0;
  for (const Event& e : taken) {
    if (e.Generation != generation) continue;
    ApplyEvent(e);
    ++ran;
  }
  return ran;
}

void RoomsClient::ApplyEvent(const Event& e) {
  auto call = [](const auto& callback, auto&&... args) {
    if (callback) callback(args...);
  };
  if (e.What == Event::Kind::Ready) {
    isReady = true;
    call(Callbacks.OnConnectedToMaster);
    return;
  }
  if (e.What == Event::Kind::Lost) {
    isConnected = false;
    isReady = false;
    ClearRoom();
    ForgetRoomRequests();
    call(Callbacks.OnDisconnected, e.Reason);
    return;
  }
  const rooms::Message& m = e.Message;
  // Until the server confirms the leave, what the room says is not for this client's caller.
  if (isLeavingUnannounced && m.Type != rooms::MessageType::Left && m.Type != rooms::MessageType::Joined &&
      m.Type != rooms::MessageType::JoinFailed) {
    return;
  }
  switch (m.Type) {
    case rooms::MessageType::Joined:
      isJoinPending = false;
      if (isLeaveAfterJoin) {
        isLeaveAfterJoin = false;
        isLeavingUnannounced = true;
        Post(rooms::MakeSimple(rooms::MessageType::Leave));
        break;
      }
      isInRoom = true;
      roomName = m.RoomName;
      roomOptions = m.Options;
      others = m.Players;
      localActor = m.Actor;
      masterActor = m.MasterActor;
      call(Callbacks.OnJoinedRoom);
      break;
    case rooms::MessageType::JoinFailed:
      isJoinPending = false;
      isLeaveAfterJoin = false;
      call(m.IsRandom ? Callbacks.OnJoinRandomFailed : Callbacks.OnJoinRoomFailed, static_cast<int>(m.Code), m.Text);
      break;
    case rooms::MessageType::Left:
      isLeavingUnannounced = false;
      ClearRoom();
      call(Callbacks.OnLeftRoom);
      break;
    case rooms::MessageType::PlayerEntered: {
      const rooms::PlayerInfo player{m.Actor, m.Nickname};
      others.push_back(player);
      call(Callbacks.OnPlayerEnteredRoom, player);
      break;
    }
    case rooms::MessageType::PlayerLeft: {
      auto it = std::find_if(others.begin(), others.end(), [&](const auto& p) { return p.ActorNumber == m.Actor; });
      if (it == others.end()) break;
      const rooms::PlayerInfo player = *it;
      others.erase(it);
      const bool isMasterSwitched = masterActor != m.MasterActor;
      masterActor = m.MasterActor;
      call(Callbacks.OnPlayerLeftRoom, player);
      if (isMasterSwitched) call(Callbacks.OnMasterClientSwitched, masterActor);
      break;
    }
    case rooms::MessageType::RoomFlags:
      roomOptions.IsOpen = m.IsOpen;
      roomOptions.IsVisible = m.IsVisible;
      call(Callbacks.OnRoomFlagsChanged, m.IsOpen, m.IsVisible);
      break;
    case rooms::MessageType::RemoteCallReceived:
      if (isInRoom) call(Callbacks.OnRemoteCall, m.Method, static_cast<int>(m.Actor), m.Payload);
      break;
    default: break;
  }
}

}  // namespace services
