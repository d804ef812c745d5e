#include "engine/window/virtual_display.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/window/sdl_window.h"

#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace engine {

namespace {
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string all = path;
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::filesystem::path candidate = std::filesystem::path(all.substr(start, end - start)) / program;
    std::error_code ec;
    if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    start = end + 1;
  }
  return {};
}
}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::StartIfNeeded(int width, int height) {
#if defined(__linux__)
  if (HasDisplay()) return nullptr;
  std::string xvfb = FindOnPath("Xvfb");
  if (xvfb.empty()) return nullptr;
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::string fdText = std::to_string(fds[1]);
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  if (child == 0) {
    // Xvfb writes the display number it chose to the pipe once it accepts clients.
    close(fds[0]);
    std::vector<std::string> args{xvfb, "-displayfd", fdText, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(xvfb.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  // Up to ten seconds for the server to come up.
  while (poll(&wait, 1, 10000) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    LogError("Xvfb did not start; window tests are skipped.");
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return nullptr;
  }
  std::unique_ptr<VirtualDisplay> display(new VirtualDisplay());
  display->pid = child;
  display->name = ":" + number;
  setenv("DISPLAY", display->name.c_str(), 1);
  return display;
#else
  (void)width;
  (void)height;
  return nullptr;
#endif
}

VirtualDisplay::~VirtualDisplay() {
#if defined(__linux__)
  if (pid > 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    unsetenv("DISPLAY");
  }
#endif
}

}  // namespace engine
