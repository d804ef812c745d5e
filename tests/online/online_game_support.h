// Two headless game processes meeting through one sixtyfeet-rooms on loopback (optionally via a
// lossy relay): starts them, waits for them within a time limit, and reads their JSON lines.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "rooms/rooms_program.h"

namespace online_test {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// One headless game process with its own data folder, output and log.
class GameProcess {
public:
  // launcher runs the game (say "ip netns exec NAME" to start it in a network namespace).
  GameProcess(const std::filesystem::path& folder, const std::string& arguments, const std::string& launcher = {})
      : folder(folder) {
    std::filesystem::create_directories(folder / "data");
    const std::string command = "exec " + launcher + " '" + std::string(SIXTYFEET_BINARY_DIR) + "/sixtyfeet' --headless --data-dir '" +
                                (folder / "data").string() + "' " + arguments + " >'" + (folder / "out").string() +
                                "' 2>'" + (folder / "err").string() + "'";
    start = std::chrono::steady_clock::now();
    pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~GameProcess() { Kill(); }

  // Waits at most `seconds` for the exit; its exit code, or -1 (killed) on the limit.
  int Wait(double seconds) {
    const auto deadline = start + std::chrono::duration<double>(seconds);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitCode;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    return exitCode;
  }

  void Kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
  }

  std::vector<nlohmann::json> Games() const {
    std::vector<nlohmann::json> games;
    std::istringstream lines(ReadText(folder / "out"));
    for (std::string line; std::getline(lines, line);) {
      nlohmann::json game = nlohmann::json::parse(line, nullptr, false);
      if (!game.is_discarded()) games.push_back(game);
    }
    return games;
  }
  std::string Log() const { return ReadText(folder / "err"); }

private:
  std::filesystem::path folder;
  pid_t pid = 0;
  int exitCode = -1;
  std::chrono::steady_clock::time_point start;
};

// A helper program (a room server, an advertiser) run by the shell with its output dropped,
// killed when this goes.
class BackgroundProgram {
public:
  explicit BackgroundProgram(const std::string& command) {
    pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", ("exec " + command + " >/dev/null 2>&1").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~BackgroundProgram() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

private:
  pid_t pid = 0;
};

// The command line of one side of an online game against the server at `port`.
inline std::string OnlineArguments(std::uint16_t port, const rooms::PublicKey& key, const std::string& room,
                                   const std::string& nickname, std::uint32_t seed, int speed,
                                   const std::string& extra = {}) {
  return "--scene TenPin --mode OnlineVersus --autoplay --rooms-server 127.0.0.1:" + std::to_string(port) +
         " --rooms-key " + rooms::ToHex(key) + (room.empty() ? " --public" : " --room '" + room + "'") +
         " --sign-in '" + nickname + "' --seed " + std::to_string(seed) + " --speed " + std::to_string(speed) +
         " " + extra;
}

// Each side's own scoreboard row against the other's row of the same player: my frames there
// are the opponent's frames here.
inline bool ScoreboardsMirror(const nlohmann::json& a, const nlohmann::json& b) {
  const auto& pa = a.at("players");
  const auto& pb = b.at("players");
  return pa.size() == 2 && pb.size() == 2 && pa[0].at("frames") == pb[1].at("frames") &&
         pa[1].at("frames") == pb[0].at("frames") && pa[0].at("total") == pb[1].at("total") &&
         pa[1].at("total") == pb[0].at("total");
}

// The steady-clock times of one kind of "Online timing:" line in a game's log, by frame and ball.
inline std::map<std::pair<int, int>, double> ShotMoments(const std::string& log, const std::string& moment) {
  std::map<std::pair<int, int>, double> moments;
  std::istringstream lines(log);
  const std::string pattern = "Online timing: " + moment + ", frame %d ball %d, at %lf s";
  for (std::string line; std::getline(lines, line);) {
    int frame = 0, ball = 0;
    double at = 0;
    if (std::sscanf(line.c_str(), pattern.c_str(), &frame, &ball, &at) == 3) moments[{frame, ball}] = at;
  }
  return moments;
}

// For each shot bowled on `bowlerLog`'s device, the seconds from its release there to the moment
// the other device shows the ball rolling (its replayed release). Both logs come from processes on
// one machine, whose steady clocks are one clock.
inline std::vector<double> ReleaseToMovingSeconds(const std::string& bowlerLog, const std::string& otherLog) {
  const auto released = ShotMoments(bowlerLog, "local release");
  const auto moving = ShotMoments(otherLog, "remote release replayed");
  std::vector<double> delays;
  for (const auto& [shot, at] : released) {
    if (auto found = moving.find(shot); found != moving.end()) delays.push_back(found->second - at);
  }
  return delays;
}

// "n 40, p50 0.91 s, p90 0.98 s, max 1.20 s, over 1 s 2, over 2 s 0".
inline std::string DelayFigures(std::vector<double> delays) {
  if (delays.empty()) return "n 0";
  std::sort(delays.begin(), delays.end());
  auto at = [&](double q) { return delays[std::min(delays.size() - 1, static_cast<std::size_t>(q * (delays.size() - 1) + 0.5))]; };
  auto over = [&](double limit) { return std::count_if(delays.begin(), delays.end(), [&](double d) { return d > limit; }); };
  char text[160];
  std::snprintf(text, sizeof text, "n %zu, p50 %.2f s, p90 %.2f s, max %.2f s, over 1 s %ld, over 2 s %ld", delays.size(),
                at(0.5), at(0.9), delays.back(), static_cast<long>(over(1)), static_cast<long>(over(2)));
  return text;
}

}  // namespace online_test
