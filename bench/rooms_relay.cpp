// What our room server costs over bare ENet: ten pairs of clients on loopback each send bursts
// of 610-byte physics corrections to their partner, once through sixtyfeet's room server
// (sealed both ways, decoded, checked against the limits and relayed to the room) and once
// through a bare ENet host that forwards each packet to the sender's partner unencrypted.
// Counters: the server thread's CPU microseconds per relayed message in each (ours_us_per_msg,
// bare_us_per_msg) and their ratio (overhead_ratio), measured side by side in each iteration.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/room_server.h"
#include "services/rooms_client.h"

namespace {

constexpr int Pairs = 10;
constexpr int Burst = 50;  // messages per sender per iteration
constexpr std::size_t Payload = 610;
const std::string Call = "OnOnlineVersusEncodedMessageReceived";

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs serve() on this thread while clients() runs on another; the server thread's CPU seconds.
template <class Serve, class Clients>
double ServeWhile(Serve serve, Clients clients) {
  std::atomic<bool> done{false};
  std::thread other([&] {
    clients();
    done = true;
  });
  const double before = ThreadCpuSeconds();
  while (!done.load()) serve();
  const double cpu = ThreadCpuSeconds() - before;
  other.join();
  return cpu;
}

struct OurRelay {
  std::unique_ptr<rooms::RoomServer> server;
  std::vector<std::unique_ptr<services::RoomsClient>> clients;
  std::vector<long> received;

  OurRelay() {
    rooms::InitCrypto();
    rooms::ServerSettings settings;
    settings.Keys = rooms::GenerateKeyPair();
    settings.Limits.MessagesPerSecond = 1e6;
    settings.Limits.MessageBurst = 1e6;
    settings.Limits.BytesPerSecond = 1e9;
    settings.Limits.ByteBurst = 1e9;
    // Every client comes from 127.0.0.1 and all connect at once.
    settings.Limits.MaxHalfOpenPerAddress = 2 * Pairs;
    settings.Log = [](const std::string&) {};
    std::string error;
    server = rooms::RoomServer::Start(settings, error);
    received.assign(2 * Pairs, 0);
    for (int i = 0; i < 2 * Pairs; ++i) {
      auto c = std::make_unique<services::RoomsClient>(services::RoomsClient::Threading::CallerServices);
      c->SetNickname("Bowler");
      long* count = &received[static_cast<std::size_t>(i)];
      c->Callbacks.OnRemoteCall = [count](const std::string&, int, const rooms::Bytes&) { ++*count; };
      services::RoomsConnectSettings s;
      s.Server = {"127.0.0.1", server->Port(), settings.Keys.Public};
      c->Connect(s);
      clients.push_back(std::move(c));
    }
    ServeWhile([&] { server->Service(1); },
               [&] {
                 std::vector<bool> asked(clients.size(), false);
                 for (bool all = false; !all;) {
                   all = true;
                   for (std::size_t i = 0; i < clients.size(); ++i) {
                     clients[i]->Service(1);
                     clients[i]->Dispatch();
                     if (!asked[i] && clients[i]->IsConnectedAndReady()) {
                       clients[i]->JoinOrCreateRoom("pair " + std::to_string(i / 2), rooms::RoomOptions{});
                       asked[i] = true;
                     }
                     all = all && clients[i]->PlayerCount() == 2;
                   }
                 }
               });
  }

  // One burst from every client to its partner; the server's CPU seconds for it.
  double Burst() {
    std::fill(received.begin(), received.end(), 0);
    return ServeWhile([&] { server->Service(1); },
                      [&] {
                        const rooms::Bytes payload(Payload, 0x5A);
                        for (auto& c : clients) {
                          for (int k = 0; k < ::Burst; ++k) c->SendRemoteCall(Call, payload);
                          c->Service(0);
                        }
                        for (bool all = false; !all;) {
                          all = true;
                          for (std::size_t i = 0; i < clients.size(); ++i) {
                            clients[i]->Service(1);
                            clients[i]->Dispatch();
                            all = all && received[i] == ::Burst;
                          }
                        }
                      });
  }
};

struct BareRelay {
  ENetHost* server = nullptr;
  std::vector<ENetPeer*> serverPeers;  // in connect order: 2i and 2i+1 are partners
  std::vector<ENetHost*> hosts;
  std::vector<ENetPeer*> peers;
  std::vector<long> received;

  void Serve() {
    ENetEvent e;
    int r = enet_host_service(server, &e, 1);
    while (r > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) {
        e.peer->data = reinterpret_cast<void*>(serverPeers.size());
        serverPeers.push_back(e.peer);
      } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        const auto index = reinterpret_cast<std::size_t>(e.peer->data);
        const std::size_t partner = index ^ 1u;
        if (partner < serverPeers.size()) {
          enet_peer_send(serverPeers[partner], 0,
                         enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
        }
        enet_packet_destroy(e.packet);
      }
      r = enet_host_check_events(server, &e);
    }
  }

  void ServiceClient(std::size_t i, int timeout) {
    ENetEvent e;
    int r = enet_host_service(hosts[i], &e, static_cast<enet_uint32>(timeout));
    while (r > 0) {
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        ++received[i];
        enet_packet_destroy(e.packet);
      }
      r = enet_host_check_events(hosts[i], &e);
    }
  }

  BareRelay() {
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    server = enet_host_create(&address, 64, 1, 0, 0);
    address.port = server->address.port;
    received.assign(2 * Pairs, 0);
    // Connect one by one, so the server's order is the clients' order.
    for (int i = 0; i < 2 * Pairs; ++i) {
      hosts.push_back(enet_host_create(nullptr, 1, 1, 0, 0));
      peers.push_back(enet_host_connect(hosts.back(), &address, 1, 0));
      const std::size_t wanted = static_cast<std::size_t>(i) + 1;
      ServeWhile([&] { Serve(); },
                 [&] {
                   while (peers.back()->state != ENET_PEER_STATE_CONNECTED) ServiceClient(hosts.size() - 1, 1);
                 });
      while (serverPeers.size() < wanted) {
        Serve();
        ServiceClient(hosts.size() - 1, 0);
      }
    }
  }

  ~BareRelay() {
    for (ENetHost* h : hosts) enet_host_destroy(h);
    enet_host_destroy(server);
  }

  double Burst() {
    std::fill(received.begin(), received.end(), 0);
    return ServeWhile([&] { Serve(); },
                      [&] {
                        // The same bytes the game's call would carry, in the clear.
                        const std::vector<std::uint8_t> payload(Payload + Call.size() + 8, 0x5A);
                        for (std::size_t i = 0; i < hosts.size(); ++i) {
                          for (int k = 0; k < ::Burst; ++k) {
                            enet_peer_send(peers[i], 0, enet_packet_create(payload.data(), payload.size(),
                                                                           ENET_PACKET_FLAG_RELIABLE));
                          }
                          enet_host_flush(hosts[i]);
                        }
                        for (bool all = false; !all;) {
                          all = true;
                          for (std::size_t i = 0; i < hosts.size(); ++i) {
                            ServiceClient(i, 1);
                            all = all && received[i] == ::Burst;
                          }
                        }
                      });
  }
};

void BM_RelayOverhead(benchmark::State& state) {
  OurRelay ours;
  BareRelay bare;
  double oursCpu = 0, bareCpu = 0;
  for (auto _ : state) {
    oursCpu += ours.Burst();
    bareCpu += bare.Burst();
  }
  const double messages = static_cast<double>(state.iterations()) * 2 * Pairs * Burst;
  state.counters["ours_us_per_msg"] = 1e6 * oursCpu / messages;
  state.counters["bare_us_per_msg"] = 1e6 * bareCpu / messages;
  state.counters["overhead_ratio"] = bareCpu > 0 ? oursCpu / bareCpu : 0;
}
BENCHMARK(BM_RelayOverhead)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
