// A lossy, slow UDP relay on loopback for network tests: datagrams sent to Port() go to the
// target and the answers come back, each way dropped with the given chance and held back by a
// delay drawn from [delay - jitter, delay + jitter]. One upstream socket per client address, so
// the target sees each client as its own peer.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace test_support {

class UdpRelay {
public:
  struct Settings {
    double LossChance = 0;    // each datagram, each way
    double DelaySeconds = 0;  // mean one-way delay
    double JitterSeconds = 0;
    std::uint32_t Seed = 1;
  };

  UdpRelay(std::uint16_t targetPort, Settings settings) : settings(settings), random(settings.Seed) {
    target = Loopback(targetPort);
    front = OpenSocket();
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ::getsockname(front, reinterpret_cast<sockaddr*>(&bound), &length);
    port = ntohs(bound.sin_port);
    thread = std::thread([this] { Run(); });
  }

  ~UdpRelay() {
    stop = true;
    thread.join();
    ::close(front);
    for (auto& [key, upstream] : upstreams) ::close(upstream.Fd);
  }

  std::uint16_t Port() const { return port; }
  std::uint64_t Forwarded() const { return forwarded; }
  std::uint64_t Dropped() const { return dropped; }

private:
  using Clock = std::chrono::steady_clock;
  struct Upstream {
    int Fd = -1;
    sockaddr_in Client{};
  };
  struct Pending {
    Clock::time_point Due;
    int Fd;
    sockaddr_in To;
    std::vector<std::uint8_t> Bytes;
    bool operator>(const Pending& other) const { return Due > other.Due; }
  };

  static sockaddr_in Loopback(std::uint16_t p) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(p);
    return a;
  }

  static int OpenSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
  }

  void Schedule(int fd, const sockaddr_in& to, const std::uint8_t* data, std::size_t size) {
    if (std::uniform_real_distribution<double>(0, 1)(random) < settings.LossChance) {
      ++dropped;
      return;
    }
    const double delay = settings.DelaySeconds +
                         std::uniform_real_distribution<double>(-settings.JitterSeconds, settings.JitterSeconds)(random);
    const auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
    pending.push({due, fd, to, std::vector<std::uint8_t>(data, data + size)});
  }

  void Run() {
    std::uint8_t buffer[65536];
    while (!stop) {
      std::vector<pollfd> fds{{front, POLLIN, 0}};
      std::vector<const Upstream*> owners{nullptr};
      for (auto& [key, upstream] : upstreams) {
        fds.push_back({upstream.Fd, POLLIN, 0});
        owners.push_back(&upstream);
      }
      ::poll(fds.data(), fds.size(), 1);
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if ((fds[i].revents & POLLIN) == 0) continue;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0) continue;
        if (i == 0) {
          const auto key = std::make_tuple(from.sin_addr.s_addr, from.sin_port);
          auto found = upstreams.find(key);
          if (found == upstreams.end()) found = upstreams.emplace(key, Upstream{OpenSocket(), from}).first;
          Schedule(found->second.Fd, target, buffer, static_cast<std::size_t>(n));
        } else {
          Schedule(front, owners[i]->Client, buffer, static_cast<std::size_t>(n));
        }
      }
      const auto now = Clock::now();
      while (!pending.empty() && pending.top().Due <= now) {
        const Pending& p = pending.top();
        ::sendto(p.Fd, p.Bytes.data(), p.Bytes.size(), 0, reinterpret_cast<const sockaddr*>(&p.To), sizeof p.To);
        ++forwarded;
        pending.pop();
      }
    }
  }

  Settings settings;
  std::mt19937 random;
  sockaddr_in target{};
  int front = -1;
  std::uint16_t port = 0;
  std::map<std::tuple<std::uint32_t, std::uint16_t>, Upstream> upstreams;
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> pending;
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> forwarded{0};
  std::atomic<std::uint64_t> dropped{0};
  std::thread thread;
};

}  // namespace test_support
