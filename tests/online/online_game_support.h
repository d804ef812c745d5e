// Two headless game processes meeting through one sixtyfeet-rooms on loopback (optionally via a
// lossy relay): starts them, waits for them within a time limit, and reads their JSON lines.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

}  // namespace online_test
