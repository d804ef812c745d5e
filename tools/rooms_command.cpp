// sixtyfeet-tool rooms load: many clients in pairs, each pair in a private room, bowling as in a
// real online game: every bowler sends a 610-byte physics correction every 0.2 s and a shot
// result at the end of each shot (15 corrections, three seconds). Prints one JSON line with
// what was sent, received and lost, the relay latency and, given the server's pid, its CPU
// share and memory.
#include <sched.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/protocol.h"
#include "server/secure_channel.h"
#include "engine/storage.h"
#include "services/multiplayer_service.h"
#include "services/rooms_client.h"
#include "services/services_config.h"
#include "process_stats.h"
#include "rooms_attack.h"
#include "tool_command.h"

namespace {

constexpr const char* Usage =
    "rooms load --server ADDR:PORT (--key HEX | --key-file FILE) --clients N --seconds S [--server-pid PID]\n"
    "        N clients in pairs in private rooms, bowling for S seconds; one JSON line of results\n"
    "  rooms meet --room NAME --nick NICK [--data-dir DIR] [--seconds S]\n"
    "        meets another player in a private room as the game does (the shipped rooms settings,\n"
    "        so the embedded server by default); one JSON line when both have greeted each other";

const std::string Call = "OnOnlineVersusEncodedMessageReceived";
constexpr std::size_t CorrectionBytes = 610;  // a ten-pin rack and the ball
constexpr std::size_t ShotResultBytes = 20 + 4 * 4;  // four pins fell
constexpr double CorrectionSeconds = 0.2;
constexpr int CorrectionsPerShot = 15;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::int64_t NowNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// This process's CPU seconds, to tell whether the tool itself kept up.
double OwnCpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

struct Bowler {
  std::unique_ptr<services::RoomsClient> Client;
  std::string Room;
  double NextSendAt = 0;  // seconds since the bowling began
  int Sent = 0;
  long Received = 0;
};

struct LoadOptions {
  services::RoomsServerAddress Server;
  int Clients = 0;
  double Seconds = 0;
  long ServerPid = 0;
};

// Each client has a socket of its own: raises the open-file limit as far as this process may.
bool HasFilesFor(int clients) {
  const auto needed = static_cast<rlim_t>(clients) + 64;
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  if (files.rlim_cur < needed) {
    files.rlim_cur = std::min(needed, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur >= needed) return true;
  std::fprintf(stderr, "rooms load: %d clients need %lu open files, and this process may open %lu (ulimit -n)\n",
               clients, static_cast<unsigned long>(needed), static_cast<unsigned long>(files.rlim_max));
  return false;
}

int RunLoad(const LoadOptions& o) {
  if (!HasFilesFor(o.Clients)) return 1;
  // One thread per core the tool may run on (taskset narrows them): more would only take turns.
  cpu_set_t cores;
  const int coreCount = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  const int threadCount = std::clamp(o.Clients / 200, 1, std::clamp(coreCount, 1, 8));
  std::vector<Bowler> bowlers(static_cast<std::size_t>(o.Clients));
  std::mt19937 random(12345);
  std::uniform_real_distribution<double> phase(0, CorrectionSeconds);
  const std::string prefix = "load-" + std::to_string(::getpid()) + "-";
  for (int i = 0; i < o.Clients; ++i) {
    Bowler& b = bowlers[static_cast<std::size_t>(i)];
    b.Client = std::make_unique<services::RoomsClient>(services::RoomsClient::Threading::CallerServices);
    b.Client->SetNickname("Bowler " + std::to_string(i));
    b.Room = prefix + std::to_string(i / 2);
    b.NextSendAt = phase(random);  // spread the sends over the interval, as real games are
  }

  std::vector<float> latencies;
  std::mutex latencyMutex;
  for (Bowler& b : bowlers) {
    long* received = &b.Received;
    b.Client->Callbacks.OnRemoteCall = [received, &latencies, &latencyMutex](const std::string& method, int,
                                                                               const rooms::Bytes& payload) {
      if (method != Call || payload.size() < 8) return;
      std::int64_t sentAt = 0;
      for (int k = 7; k >= 0; --k) sentAt = (sentAt << 8) | payload[static_cast<std::size_t>(k)];
      const float ms = static_cast<float>(static_cast<double>(NowNanoseconds() - sentAt) / 1e6);
      ++*received;
      std::lock_guard lock(latencyMutex);
      latencies.push_back(ms);
    };
  }

  // Phases shared by the worker threads: connect and meet, bowl, drain.
  enum Phase { Meeting, Bowling, Draining, Done };
  std::atomic<int> phaseNow{Meeting};
  std::atomic<double> bowlingStartedAt{0};
  const Clock::time_point start = Clock::now();

  auto work = [&](int index) {
    std::vector<Bowler*> mine;
    for (std::size_t i = static_cast<std::size_t>(index); i < bowlers.size(); i += static_cast<std::size_t>(threadCount)) {
      mine.push_back(&bowlers[i]);
    }
    std::vector<bool> asked(mine.size(), false);
    for (Bowler* b : mine) {
      services::RoomsConnectSettings settings;
      settings.Server = o.Server;
      settings.AppVersion = 14;
      settings.AnswerSeconds = 30;
      b->Client->Connect(settings);
    }
    rooms::Bytes correction(CorrectionBytes, 0x5A);
    rooms::Bytes shotResult(ShotResultBytes, 0x03);
    // Thousands of clients per thread: each is serviced when its socket has traffic or its next
    // message is due, and all of them in turn every SweepSeconds for ENet's own timers (resends,
    // pings), so the tool spends its time on traffic rather than on polling idle sockets.
    constexpr double SweepSeconds = 0.25;
    const int readiness = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<bool> isWatched(mine.size(), false);
    auto serviceOne = [&](std::size_t i) {
      Bowler& b = *mine[i];
      b.Client->Service(0);
      b.Client->Dispatch();
      if (!asked[i] && b.Client->IsConnectedAndReady()) {
        b.Client->JoinOrCreateRoom(b.Room, rooms::RoomOptions{});
        b.Client->Service(0);
        asked[i] = true;
      }
      if (!isWatched[i] && b.Client->Socket() >= 0) {
        epoll_event watch{};
        watch.events = EPOLLIN;
        watch.data.u64 = i;
        isWatched[i] = ::epoll_ctl(readiness, EPOLL_CTL_ADD, b.Client->Socket(), &watch) == 0;
      }
    };
    for (std::size_t i = 0; i < mine.size(); ++i) serviceOne(i);
    std::vector<epoll_event> ready(256);
    std::size_t sweepAt = 0;
    double lastSweep = SecondsSince(start);
    while (phaseNow.load() != Done) {
      const int count = ::epoll_wait(readiness, ready.data(), static_cast<int>(ready.size()), 1);
      for (int k = 0; k < count; ++k) serviceOne(static_cast<std::size_t>(ready[static_cast<std::size_t>(k)].data.u64));
      const int phaseHere = phaseNow.load();
      const double sinceStart = SecondsSince(start);
      const double bowlingAt = sinceStart - bowlingStartedAt.load();
      if (phaseHere == Bowling && bowlingAt < o.Seconds) {
        for (Bowler* bp : mine) {
          Bowler& b = *bp;
          if (bowlingAt < b.NextSendAt || b.Client->PlayerCount() != 2) continue;
          const bool isShotEnd = (b.Sent + 1) % (CorrectionsPerShot + 1) == 0;
          rooms::Bytes& payload = isShotEnd ? shotResult : correction;
          const std::int64_t now = NowNanoseconds();
          for (int k = 0; k < 8; ++k) payload[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(now >> (8 * k));
          if (b.Client->SendRemoteCall(Call, payload)) ++b.Sent;
          b.NextSendAt += CorrectionSeconds;
          b.Client->Service(0);
        }
      }
      // The sweep: the share of the clients that keeps each one's turn every SweepSeconds.
      const auto share = static_cast<std::size_t>(
          std::ceil(static_cast<double>(mine.size()) * (sinceStart - lastSweep) / SweepSeconds));
      lastSweep = sinceStart;
      for (std::size_t k = 0; k < std::min(share, mine.size()); ++k) {
        serviceOne(sweepAt);
        sweepAt = (sweepAt + 1) % mine.size();
      }
    }
    ::close(readiness);
    for (Bowler* b : mine) b->Client->Disconnect();
    for (Bowler* b : mine) b->Client->Service(0);
  };

  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t) threads.emplace_back(work, t);

  auto count = [&](auto predicate) {
    return static_cast<int>(std::count_if(bowlers.begin(), bowlers.end(), predicate));
  };
  // Meeting: until every pair is in its room, or 30 s pass.
  int inRooms = 0;
  while (SecondsSince(start) < 30) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    inRooms = count([](const Bowler& b) { return b.Client->PlayerCount() == 2; });
    std::fprintf(stderr, "\rmeeting: %d of %d clients paired", inRooms, o.Clients);
    if (inRooms == o.Clients) break;
  }
  const int connected = count([](const Bowler& b) { return b.Client->IsConnectedAndReady(); });
  std::fprintf(stderr, "\n");
  const double cpuBefore = o.ServerPid > 0 ? ProcessCpuSeconds(o.ServerPid) : -1;
  const double ownCpuBefore = OwnCpuSeconds();
  bowlingStartedAt = SecondsSince(start);
  phaseNow = Bowling;
  const Clock::time_point bowlingStart = Clock::now();
  while (SecondsSince(bowlingStart) < o.Seconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::fprintf(stderr, "\rbowling: %.0f of %.0f s", SecondsSince(bowlingStart), o.Seconds);
  }
  const double bowlingWall = SecondsSince(bowlingStart);
  const double cpuAfter = o.ServerPid > 0 ? ProcessCpuSeconds(o.ServerPid) : -1;
  const double ownCpu = OwnCpuSeconds() - ownCpuBefore;
  const double rss = o.ServerPid > 0 ? ProcessRssMegabytes(o.ServerPid) : -1;
  phaseNow = Draining;
  std::fprintf(stderr, "\ndraining\n");
  std::this_thread::sleep_for(std::chrono::seconds(2));
  phaseNow = Done;
  for (std::thread& t : threads) t.join();

  long sent = 0, received = 0;
  for (const Bowler& b : bowlers) {
    sent += b.Sent;
    received += b.Received;
  }
  std::sort(latencies.begin(), latencies.end());
  auto percentile = [&](double p) -> double {
    if (latencies.empty()) return 0;
    const std::size_t at = std::min(latencies.size() - 1, static_cast<std::size_t>(p * static_cast<double>(latencies.size())));
    return std::round(static_cast<double>(latencies[at]) * 100) / 100;
  };
  nlohmann::ordered_json line;
  line["clients"] = o.Clients;
  line["connected"] = connected;
  line["rooms"] = inRooms / 2;
  line["sent"] = sent;
  line["received"] = received;
  line["lost"] = sent - received;
  line["p50_ms"] = percentile(0.50);
  line["p99_ms"] = percentile(0.99);
  line["max_ms"] = latencies.empty() ? 0.0 : std::round(static_cast<double>(latencies.back()) * 100) / 100;
  if (cpuBefore >= 0 && cpuAfter >= 0) {
    line["server_cpu"] = std::round((cpuAfter - cpuBefore) / bowlingWall * 1000) / 1000;  // cores
  } else {
    line["server_cpu"] = nullptr;
  }
  line["server_rss_mb"] = rss >= 0 ? nlohmann::json(std::round(rss * 10) / 10) : nlohmann::json(nullptr);
  line["tool_cpu"] = std::round(ownCpu / bowlingWall * 1000) / 1000;  // cores, against its threads
  line["tool_threads"] = threadCount;
  std::printf("%s\n", line.dump().c_str());
  return connected == o.Clients && sent == received ? 0 : 1;
}

// Meets one other player in a private room with the game's own multiplayer service and settings,
// sends a greeting, and waits for the other's; stays a moment after, since the first of the two
// hosts the embedded server the other plays on.
int RunMeet(const std::vector<std::string>& args) {
  std::string room, nick;
  double seconds = 20;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (i + 1 >= args.size()) return ToolUsageError(args[i] + " needs a value");
    const std::string& a = args[i];
    const std::string& v = args[++i];
    if (a == "--room") room = v;
    else if (a == "--nick") nick = v;
    else if (a == "--data-dir") engine::Storage::SetDataFolder(v);
    else if (a == "--seconds") {
      const auto s = ParseFloat(v);
      if (!s || *s <= 0 || *s > 600) return ToolUsageError("--seconds must be from 0 to 600");
      seconds = *s;
    } else {
      return ToolUsageError("unknown rooms meet option '" + a + "'");
    }
  }
  if (room.empty() || nick.empty()) return ToolUsageError("rooms meet needs --room and --nick");
  services::MultiplayerService service(services::ServicesConfig::Shipped().Rooms);
  services::RoomsClient& client = service.Client();
  client.SetNickname(nick);
  std::string greeting, failure;
  client.Callbacks.OnConnectedToMaster = [&] {
    rooms::RoomOptions options;
    options.CustomProperties = {{"RoomType", "OnlineVersusPrivate"}};
    options.LobbyProperties = {"RoomType"};
    client.JoinOrCreateRoom(room, options);
  };
  client.Callbacks.OnJoinRoomFailed = [&](int code, const std::string& message) {
    failure = "join failed: " + std::to_string(code) + " " + message;
  };
  client.Callbacks.OnDisconnected = [&](const std::string& why) { failure = why; };
  // The room as it stood when the greeting came: the other may leave right after sending it, and
  // its leave can arrive in the same batch.
  int playersAtGreeting = 0;
  std::string otherAtGreeting;
  client.Callbacks.OnRemoteCall = [&](const std::string& method, int, const rooms::Bytes& payload) {
    if (method != Call) return;
    greeting.assign(payload.begin(), payload.end());
    playersAtGreeting = client.PlayerCount();
    otherAtGreeting = client.OtherPlayers().empty() ? "" : client.OtherPlayers()[0].Nickname;
  };
  if (!service.Connect()) return 1;
  const Clock::time_point start = Clock::now();
  bool isGreeted = false;
  while (SecondsSince(start) < seconds && failure.empty() && greeting.empty()) {
    client.Dispatch();
    if (!isGreeted && client.PlayerCount() == 2) {
      const std::string hello = "hello from " + nick;
      isGreeted = client.SendRemoteCall(Call, rooms::Bytes(hello.begin(), hello.end()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  nlohmann::ordered_json line;
  line["room"] = room;
  const bool isGreetingIn = !greeting.empty();
  line["players"] = isGreetingIn ? playersAtGreeting : client.PlayerCount();
  line["other"] = isGreetingIn ? otherAtGreeting
                               : (client.OtherPlayers().empty() ? "" : client.OtherPlayers()[0].Nickname);
  line["received"] = greeting;
  line["hosting"] = service.IsHostingServer();
  if (!failure.empty()) line["error"] = failure;
  std::printf("%s\n", line.dump().c_str());
  std::fflush(stdout);
  // The host stays until the other has its greeting too (it leaves the room when it has).
  const Clock::time_point linger = Clock::now();
  while (SecondsSince(linger) < 5 && client.PlayerCount() == 2 && service.IsHostingServer()) {
    client.Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  client.Disconnect();
  return greeting.empty() ? 1 : 0;
}

int RunRooms(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "meet") return RunMeet(args);
  if (!args.empty() && args[0] == "attack") return RunRoomsAttack(args);
  if (args.empty() || args[0] != "load") return ToolUsageError("rooms needs a subcommand: load, meet or attack");
  LoadOptions o;
  bool hasServer = false, hasKey = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::printf("usage: sixtyfeet-tool %s\n  %s\n", Usage, RoomsAttackUsage);
      return 0;
    }
    if (i + 1 >= args.size()) return ToolUsageError(a + " needs a value");
    const std::string& v = args[++i];
    if (a == "--server") {
      if (!rooms::ParseHostPort(v, o.Server.Host, o.Server.Port)) return ToolUsageError("--server must be ADDR:PORT");
      hasServer = true;
    } else if (a == "--key" || a == "--key-file") {
      if (const std::string problem = ReadServerKey(a, v, o.Server.Key); !problem.empty()) return ToolUsageError(problem);
      hasKey = true;
    } else if (a == "--clients") {
      const auto n = ParseInt(v);
      if (!n || *n < 2 || *n > 20000 || *n % 2 != 0) return ToolUsageError("--clients must be an even number from 2 to 20000");
      o.Clients = static_cast<int>(*n);
    } else if (a == "--seconds") {
      const auto s = ParseFloat(v);
      if (!s || *s <= 0 || *s > 3600) return ToolUsageError("--seconds must be from 0 to 3600");
      o.Seconds = *s;
    } else if (a == "--server-pid") {
      const auto pid = ParseInt(v);
      if (!pid || *pid <= 0) return ToolUsageError("--server-pid must be a process id");
      o.ServerPid = *pid;
    } else {
      return ToolUsageError("unknown rooms load option '" + a + "'");
    }
  }
  if (!hasServer || !hasKey || o.Clients == 0 || o.Seconds == 0) {
    return ToolUsageError("rooms load needs --server, --key or --key-file, --clients and --seconds");
  }
  return RunLoad(o);
}

ToolCommand rooms{"rooms", Usage, RunRooms};

}  // namespace
