// sixtyfeet-rooms: the room service of Sixty Feet's online play, on its own. Any player can
// host it; several of them form one service through Redis (--redis).
#include <sched.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "server/protocol.h"
#include "server/room_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

const char* Usage =
    "usage: sixtyfeet-rooms [--listen ADDR:PORT] [--key-file FILE] [--redis HOST:PORT]\n"
    "                       [--public-address ADDR:PORT] [limits]\n"
    "\n"
    "  --listen ADDR:PORT        where to listen (default 127.0.0.1:47600; 0.0.0.0:PORT for a network;\n"
    "                            port 0 takes a free one, named in the first log line)\n"
    "  --key-file FILE           the server's secret key, made on first start with owner-only\n"
    "                            permissions (default sixtyfeet-rooms.key); clients pin its public key\n"
    "  --redis HOST:PORT         join other nodes through Redis into one service\n"
    "  --public-address ADDR:PORT  how clients of other nodes reach this one (default: --listen)\n"
    "  --stats-seconds S         seconds between stats lines (default 10; 0 for none)\n"
    "  --directory-seconds S     how long a stopped node's rooms stay in Redis (default 3)\n"
    "  --hosts N                 ENet hosts sharing the port, one thread each (default: one per core\n"
    "                            this process may run on, up to 8; more when --max-clients needs them)\n"
    "limits (defaults in brackets):\n"
    "  --max-clients N [4000, up to 100000]  --max-rooms N [4000]  --max-message-bytes N [65536]\n"
    "  --messages-per-second R [60]  --message-burst N [120]\n"
    "  --bytes-per-second R [262144]  --byte-burst N [524288]\n"
    "  --throttled-before-disconnect N [200]\n"
    "  --max-room-name N [64]  --room-name-chars TEXT [\" -_.'!?#&+()\", besides letters and digits]\n"
    "  --max-nickname N [64]  --handshake-timeout S [5]  --idle-timeout S [120]\n"
    "fair shares of one source address:\n"
    "  --max-sessions-per-address N [64]  --max-half-open-per-address N [16]\n"
    "  --max-rooms-per-address N [32]\n"
    "  --failed-handshakes-per-minute N [20]  --address-block-seconds S [30]\n"
    "rooms and queues:\n"
    "  --max-room-members N [16]  (also for rooms that ask for no limit)\n"
    "  --max-queued-bytes-per-client N [1048576]  --max-queued-bytes N [67108864]\n"
    "flood rule (disconnects):\n"
    "  --flood-factor X [2]  --flood-seconds S [3]  --refused-joins-per-second R [5]\n"
    "  --bad-packets-before-disconnect N [20]\n"
    "  --directory-timeout S [0.5]  (seconds one Redis call may take)\n";

int BadOption(const std::string& message) {
  std::fprintf(stderr, "sixtyfeet-rooms: %s (see sixtyfeet-rooms --help)\n", message.c_str());
  return 2;
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The cores this process may run on (taskset narrows them), so one host thread each fits.
int CoresToRunOn() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return std::max(1, CPU_COUNT(&cores));
}

bool ParseNumber(const std::string& text, double low, double high, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !(v >= low && v <= high)) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  rooms::ServerSettings settings;
  settings.Port = rooms::DefaultPort;
  settings.Hosts = std::min(CoresToRunOn(), 8);
  std::string keyFile = "sixtyfeet-rooms.key";
  rooms::Limits& l = settings.Limits;

  // Number options: name, lowest, highest, where the value goes.
  struct NumberOption {
    double Low, High;
    std::function<void(double)> Set;
  };
  const std::map<std::string, NumberOption> numbers = {
      {"--max-clients", {1, 100000, [&](double v) { l.MaxClients = static_cast<int>(v); }}},
      {"--hosts", {1, 64, [&](double v) { settings.Hosts = static_cast<int>(v); }}},
      {"--max-rooms", {1, 1e6, [&](double v) { l.MaxRooms = static_cast<int>(v); }}},
      {"--max-message-bytes", {16, 16 * 1024 * 1024, [&](double v) { l.MaxMessageBytes = static_cast<std::size_t>(v); }}},
      {"--messages-per-second", {0.1, 1e6, [&](double v) { l.MessagesPerSecond = v; }}},
      {"--message-burst", {1, 1e6, [&](double v) { l.MessageBurst = v; }}},
      {"--bytes-per-second", {1, 1e10, [&](double v) { l.BytesPerSecond = v; }}},
      {"--byte-burst", {1, 1e10, [&](double v) { l.ByteBurst = v; }}},
      {"--throttled-before-disconnect", {1, 1e9, [&](double v) { l.ThrottledBeforeDisconnect = static_cast<int>(v); }}},
      {"--max-room-name", {1, 255, [&](double v) { l.MaxRoomNameBytes = static_cast<std::size_t>(v); }}},
      {"--max-nickname", {1, 255, [&](double v) { l.MaxNicknameBytes = static_cast<std::size_t>(v); }}},
      {"--handshake-timeout", {0.1, 3600, [&](double v) { l.HandshakeSeconds = v; }}},
      {"--idle-timeout", {1, 86400, [&](double v) { l.IdleSeconds = v; }}},
      {"--max-sessions-per-address", {1, 100000, [&](double v) { l.MaxSessionsPerAddress = static_cast<int>(v); }}},
      {"--max-half-open-per-address", {1, 100000, [&](double v) { l.MaxHalfOpenPerAddress = static_cast<int>(v); }}},
      {"--max-rooms-per-address", {1, 1e6, [&](double v) { l.MaxRoomsPerAddress = static_cast<int>(v); }}},
      {"--failed-handshakes-per-minute", {1, 1e6, [&](double v) { l.FailedHandshakesPerMinute = static_cast<int>(v); }}},
      {"--address-block-seconds", {0, 86400, [&](double v) { l.AddressBlockSeconds = v; }}},
      {"--max-room-members", {2, 255, [&](double v) { l.MaxRoomMembers = static_cast<int>(v); }}},
      {"--max-queued-bytes-per-client", {64 * 1024, 1e9, [&](double v) { l.MaxQueuedBytesPerClient = static_cast<std::size_t>(v); }}},
      {"--max-queued-bytes", {1024 * 1024, 1e12, [&](double v) { l.MaxQueuedBytes = static_cast<std::size_t>(v); }}},
      {"--flood-factor", {1, 1000, [&](double v) { l.FloodFactor = v; }}},
      {"--flood-seconds", {1, 600, [&](double v) { l.FloodSeconds = static_cast<int>(v); }}},
      {"--refused-joins-per-second", {0.1, 1e6, [&](double v) { l.RefusedJoinsPerSecond = v; }}},
      {"--bad-packets-before-disconnect", {1, 1e9, [&](double v) { l.BadPacketsBeforeDisconnect = static_cast<int>(v); }}},
      {"--directory-timeout", {0.01, 60, [&](double v) { l.DirectoryTimeoutSeconds = v; }}},
      {"--stats-seconds", {0, 86400, [&](double v) { settings.StatsSeconds = v; }}},
      {"--directory-seconds", {1, 3600, [&](double v) { settings.DirectoryEntrySeconds = static_cast<int>(v); }}},
  };

  // Text options: name, and what takes the value (it says what is wrong with a bad one).
  auto hostPort = [](const char* name, const char* form, std::string& out) {
    return [name, form, &out](const std::string& v) -> std::string {
      std::string host;
      std::uint16_t port = 0;
      if (!rooms::ParseHostPort(v, host, port)) return std::string(name) + " must be " + form + ", not '" + v + "'";
      out = v;
      return "";
    };
  };
  const std::map<std::string, std::function<std::string(const std::string&)>> texts = {
      {"--listen",
       [&](const std::string& v) -> std::string {
         if (!rooms::ParseHostPort(v, settings.ListenHost, settings.Port, true)) return "--listen must be ADDR:PORT, not '" + v + "'";
         return "";
       }},
      {"--key-file",
       [&](const std::string& v) -> std::string {
         if (v.empty()) return "--key-file must not be empty";
         keyFile = v;
         return "";
       }},
      {"--redis", hostPort("--redis", "HOST:PORT", settings.RedisAddress)},
      {"--public-address", hostPort("--public-address", "ADDR:PORT", settings.PublicAddress)},
      {"--room-name-chars",
       [&](const std::string& v) -> std::string {
         l.RoomNameExtraCharacters = v;
         return "";
       }},
  };

  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(Usage, stdout);
      return 0;
    }
    // Every other option takes a value: a name that is none of them is refused as itself, before
    // its value is looked for.
    const auto number = numbers.find(a);
    const auto text = texts.find(a);
    if (number == numbers.end() && text == texts.end()) {
      return BadOption(a.rfind("--", 0) == 0 ? "unknown option '" + a + "'" : "unknown argument '" + a + "'");
    }
    if (i + 1 >= argc) return BadOption(a + " needs a value");
    const std::string v = argv[++i];
    if (number != numbers.end()) {
      double value = 0;
      if (!ParseNumber(v, number->second.Low, number->second.High, value)) {
        return BadOption(a + " must be a number from " + Number(number->second.Low) + " to " +
                         Number(number->second.High) + ", not '" + v + "'");
      }
      number->second.Set(value);
    } else if (const std::string problem = text->second(v); !problem.empty()) {
      return BadOption(problem);
    }
  }
  if (l.ByteBurst < static_cast<double>(l.MaxMessageBytes)) {
    return BadOption("--byte-burst must be at least --max-message-bytes, or the largest message never passes");
  }
  if (static_cast<double>(l.MaxQueuedBytesPerClient) < l.ByteBurst) {
    return BadOption("--max-queued-bytes-per-client must be at least --byte-burst, or a client that reads is dropped "
                     "for one sender's burst");
  }
  if (l.MaxQueuedBytes < l.MaxQueuedBytesPerClient) {
    return BadOption("--max-queued-bytes must be at least --max-queued-bytes-per-client");
  }

  if (!rooms::InitCrypto()) {
    std::fprintf(stderr, "sixtyfeet-rooms: cannot start libsodium\n");
    return 1;
  }
  rooms::KeyFile key = rooms::LoadOrCreateKeyFile(keyFile);
  if (!key.Keys) {
    std::fprintf(stderr, "sixtyfeet-rooms: %s\n", key.Error.c_str());
    return 1;
  }
  if (key.IsCreated) std::fprintf(stderr, "sixtyfeet-rooms: made a new key in %s\n", keyFile.c_str());
  settings.Keys = *key.Keys;

  std::string error;
  auto server = rooms::RoomServer::Start(std::move(settings), error);
  if (server == nullptr) {
    std::fprintf(stderr, "sixtyfeet-rooms: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGINT, OnStopSignal);
  while (stopRequested == 0) server->Service(10);
  server->Shutdown("the server is shutting down");
  return 0;
}
