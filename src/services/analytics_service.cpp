#include "services/analytics_service.h"

#include <cstdio>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace services {
namespace {

bool IsValidEventName(const std::string& name) {
  if (name.empty() || name.size() > 40) {
    return false;
  }
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!isLetter(name.front())) {
    return false;
  }
  for (char c : name) {
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') {
      return false;
    }
  }
  return true;
}

bool AppendLine(const std::filesystem::path& path, const std::string& line) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) {
    return false;
  }
  bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

}  // namespace

AnalyticsService::AnalyticsService(std::filesystem::path eventsFile_, MainThreadQueue& mainThread_)
    : eventsFile(std::move(eventsFile_)), mainThread(mainThread_) {}

void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(int status)> onDone) {
  if (eventsFile.empty()) {
    eventsFile = engine::Storage::DataFolder() / EventsFileName;  // resolved on the main thread
  }
  worker.Post([path = eventsFile, onDone = std::move(onDone)] {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    if (!error && size > MaxEventsFileBytes) {
      auto old = path;
      old += ".old";
      std::filesystem::rename(path, old, error);
    }
    // Opening for append creates the log when absent and proves it can be written.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    int status = file != nullptr ? DependenciesAvailable : EventLogUnavailable;
    if (file != nullptr) {
      std::fclose(file);
    }
    if (onDone) {
      onDone(status);
    }
  });
}

void AnalyticsService::LogEvent(const std::string& name, nlohmann::json parameters) {
  if (!IsCollectionEnabled()) {
    return;
  }
  if (!IsValidEventName(name) || !parameters.is_object()) {
    engine::LogError("Analytics event \"" + name + "\" dropped: its name or parameters are malformed.");
    return;
  }
  nlohmann::json line = {{"date", engine::Clock::Today().ToString()},
                         {"event", name},
                         {"parameters", std::move(parameters)}};
  // Invalid UTF-8 in a parameter is replaced rather than thrown.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  worker.Post([this, path = eventsFile, text] {
    if (!AppendLine(path, text)) {
      mainThread.Post([path] { engine::LogError("Save " + path.string() + " failed."); });
    }
  });
}

}  // namespace services
