// Runs the built sixtyfeet-rooms in a fresh folder with its log in a file, on a free port.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "server/secure_channel.h"

namespace rooms_test {

class RoomsProgram {
public:
  static std::string Binary() { return std::string(SIXTYFEET_BINARY_DIR) + "/sixtyfeet-rooms"; }

  // Runs it to the end with these arguments; its exit code, and what it wrote to stderr in told.
  static int Run(const std::string& arguments, std::string* told = nullptr) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sixtyfeet-rooms-err-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    const int status =
        std::system(("'" + Binary() + "' " + arguments + " >/dev/null 2>'" + pattern + "'").c_str());
    if (told != nullptr) {
      std::ifstream in(pattern);
      std::stringstream text;
      text << in.rdbuf();
      *told = text.str();
    }
    std::error_code ignored;
    std::filesystem::remove(pattern, ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts it listening on a free loopback port, with a key file of its own, plus the options.
  explicit RoomsProgram(const std::string& options, const std::string& listen = "127.0.0.1:0") {
    std::string pattern = (std::filesystem::temp_directory_path() / "sixtyfeet-rooms-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    const std::string command = "exec '" + Binary() + "' --listen " + listen + " --key-file '" + KeyFile() +
                                "' " + options + " 2>'" + (folder / "log").string() + "'";
    pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The first log line names the port it took and its public key.
    for (int i = 0; i < 500 && port == 0; ++i) {
      const std::string log = Log();
      const auto at = log.find("listening on ");
      const auto keyAt = log.find(" public key ", at == std::string::npos ? 0 : at);
      if (at != std::string::npos && keyAt != std::string::npos && log.size() >= keyAt + 12 + 64) {
        const std::string address = log.substr(at + 13, keyAt - at - 13);
        port = static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
        key = *rooms::PublicKeyFromHex(log.substr(keyAt + 12, 64));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }

  ~RoomsProgram() {
    if (pid > 0) Kill(SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  bool IsRunning() const { return port != 0; }
  std::uint16_t Port() const { return port; }
  pid_t Pid() const { return pid; }
  const rooms::PublicKey& PublicKey() const { return key; }
  std::string KeyFile() const { return (folder / "server.key").string(); }
  std::string Log() const {
    std::ifstream in(folder / "log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Sends the signal and waits (at most five seconds) for the exit; its exit code, or -1.
  int Kill(int signal) {
    if (pid <= 0) return -1;
    ::kill(pid, signal);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = 0;
    return -1;
  }
  int Terminate() { return Kill(SIGTERM); }

private:
  std::filesystem::path folder;
  pid_t pid = 0;
  std::uint16_t port = 0;
  rooms::PublicKey key{};
};

}  // namespace rooms_test
