// Shared by the service tests: a temporary folder and pumping until something has happened.
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "services/main_thread_queue.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sixtyfeet-services-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  const std::filesystem::path& Path() const { return path; }

private:
  std::filesystem::path path;
};

// Pumps the queue until done() holds or two seconds pass; returns done().
inline bool PumpUntil(services::MainThreadQueue& queue, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    queue.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}
