// Shared by the room-service tests: a server on a free loopback port, clients that are pumped
// until something has happened (always bounded in time), and a hostile client that speaks the
// handshake and the seal by hand so it can send what no honest client would.
#pragma once
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol.h"
#include "server/room_server.h"
#include "server/secure_channel.h"
#include "services/rooms_client.h"

namespace rooms_test {

// Runs done() checks, dispatching every client, until done() holds or the time is up.
inline bool PumpUntil(const std::vector<services::RoomsClient*>& clients, const std::function<bool()>& done,
                      double seconds = 5) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    for (auto* c : clients) c->Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline void PumpFor(const std::vector<services::RoomsClient*>& clients, double seconds) {
  PumpUntil(clients, [] { return false; }, seconds);
}

// A port that was free a moment ago (the kernel's pick for port 0), of the given socket kind.
inline std::uint16_t FreePort(int kind = SOCK_DGRAM) {
  const int fd = ::socket(AF_INET, kind, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

struct TestServer {
  std::unique_ptr<rooms::RoomServerThread> Server;
  rooms::KeyPair Keys;
  std::vector<std::unique_ptr<services::RoomsClient>> Clients;

  explicit TestServer(rooms::Limits limits = {}, std::string redis = {}, int hosts = 1) {
    rooms::InitCrypto();
    Keys = rooms::GenerateKeyPair();
    rooms::ServerSettings settings;
    settings.Keys = Keys;
    settings.Limits = limits;
    settings.RedisAddress = std::move(redis);
    settings.Hosts = hosts;
    // Quiet, unless SIXTYFEET_TEST_ROOMS_LOG asks to see the server's lines.
    if (std::getenv("SIXTYFEET_TEST_ROOMS_LOG") == nullptr) settings.Log = [](const std::string&) {};
    std::string error;
    Server = rooms::RoomServerThread::Start(std::move(settings), error);
  }

  services::RoomsServerAddress Address() const { return {"127.0.0.1", Server->Port(), Keys.Public}; }

  // A client that has begun to connect as `nickname` (callbacks may be attached before any runs).
  services::RoomsClient* StartConnect(const std::string& nickname,
                                      const std::function<void(services::RoomsClient&)>& attach = {}) {
    auto client = std::make_unique<services::RoomsClient>();
    client->SetNickname(nickname);
    if (attach) attach(*client);
    services::RoomsConnectSettings settings;
    settings.Server = Address();
    settings.AppVersion = 14;
    client->Connect(settings);
    Clients.push_back(std::move(client));
    return Clients.back().get();
  }

  // A client connected as `nickname` and welcomed, or null when that did not happen in time.
  services::RoomsClient* Connect(const std::string& nickname) {
    services::RoomsClient* raw = StartConnect(nickname);
    return PumpUntil({raw}, [raw] { return raw->IsConnectedAndReady(); }) ? raw : nullptr;
  }

  std::vector<services::RoomsClient*> All() const {
    std::vector<services::RoomsClient*> all;
    for (const auto& c : Clients) all.push_back(c.get());
    return all;
  }
};

inline rooms::RoomOptions PrivateRoom(std::uint8_t maxPlayers = 2) {
  rooms::RoomOptions o;
  o.MaxPlayers = maxPlayers;
  o.CustomProperties = {{"RoomType", "OnlineVersusPrivate"}};
  o.LobbyProperties = {"RoomType"};
  return o;
}

inline rooms::RoomOptions PublicRoom() {
  rooms::RoomOptions o = PrivateRoom();
  o.CustomProperties["RoomType"] = "OnlineVersusPublic";
  return o;
}

// A raw ENet peer that does the handshake by hand and then sends sealed or unsealed bytes, from
// any loopback address (127.0.0.2 is "another machine" to the server).
class HostileClient {
public:
  explicit HostileClient(std::uint16_t port, const char* source = "127.0.0.1") {
    enet_initialize();
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, source);
    host = enet_host_create(&bind, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = port;
    peer = enet_host_connect(host, &address, 1, 0);
    isConnected = WaitFor([&](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_CONNECT; });
  }
  ~HostileClient() {
    if (peer != nullptr && !isDisconnected) enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }

  bool IsConnected() const { return isConnected; }
  // The server's ENet disconnect code (rooms::DisconnectCode), once disconnected.
  std::uint32_t DisconnectCode() const { return disconnectCode; }

  void SendRaw(const rooms::Bytes& bytes) {
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
    enet_peer_send(peer, 0, packet);
    enet_host_flush(host);
  }

  // The handshake and a Hello, sealed; then waits for the welcome.
  bool Greet(const rooms::PublicKey& serverKey, const std::string& nickname = "Mallory") {
    const rooms::KeyPair mine = rooms::GenerateKeyPair();
    channel = std::make_unique<rooms::SecureChannel>(*rooms::ClientSessionKeys(mine, serverKey));
    SendRaw(rooms::EncodeHandshake(mine.Public));
    SendRaw(Seal(rooms::MakeHello(nickname, 14)));
    return WaitForMessage(rooms::MessageType::Welcome);
  }

  rooms::Bytes Seal(const rooms::Message& message) { return channel->Seal(rooms::EncodeMessage(message)); }
  void Send(const rooms::Message& message) { SendRaw(Seal(message)); }

  // Services the host until a packet opens to a message of that type (others are kept).
  bool WaitForMessage(rooms::MessageType type, double seconds = 3) {
    return WaitFor(
        [&](const ENetEvent& e) {
          if (e.type != ENET_EVENT_TYPE_RECEIVE || channel == nullptr) return false;
          rooms::Bytes plain;
          if (channel->Open(std::span<const std::uint8_t>(e.packet->data, e.packet->dataLength), plain) !=
              rooms::OpenResult::Ok) {
            return false;
          }
          auto m = rooms::DecodeMessage(plain);
          if (m) Received.push_back(*m);
          return m && m->Type == type;
        },
        seconds);
  }

  // True when the server ends the connection within the time.
  bool WaitForDisconnect(double seconds = 3) {
    if (!isDisconnected) WaitFor([](const ENetEvent& e) { return e.type == ENET_EVENT_TYPE_DISCONNECT; }, seconds);
    return isDisconnected;
  }

  void Service(double seconds) { WaitFor([](const ENetEvent&) { return false; }, seconds); }

  std::vector<rooms::Message> Received;

private:
  bool WaitFor(const std::function<bool(const ENetEvent&)>& wanted, double seconds = 3) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    ENetEvent e;
    while (std::chrono::steady_clock::now() < deadline) {
      if (enet_host_service(host, &e, 5) > 0) {
        const bool hit = wanted(e);
        if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
          isDisconnected = true;
          disconnectCode = e.data;
        }
        if (hit) return true;
      }
    }
    return false;
  }

  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool isConnected = false;
  bool isDisconnected = false;
  std::uint32_t disconnectCode = 0;
  std::unique_ptr<rooms::SecureChannel> channel;
};

// count greeted peers from one address ("NAME 0", "NAME 1", …); empty when a greeting fails.
inline std::vector<std::unique_ptr<HostileClient>> GreetedClients(std::uint16_t port, const rooms::PublicKey& serverKey,
                                                                  const char* source, int count,
                                                                  const std::string& name = "Mallory") {
  std::vector<std::unique_ptr<HostileClient>> clients;
  for (int i = 0; i < count; ++i) {
    clients.push_back(std::make_unique<HostileClient>(port, source));
    if (!clients.back()->Greet(serverKey, name + " " + std::to_string(i))) return {};
  }
  return clients;
}

}  // namespace rooms_test
