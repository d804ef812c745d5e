// The analytics service, kept on this device: events are appended to "AnalyticsEvents.jsonl" in
// the data folder and never sent anywhere. Its start-up check runs on a worker thread and reports
// there, so the flags it touches are atomic.
#pragma once
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "services/main_thread_queue.h"
#include "services/worker_thread.h"

namespace services {

class AnalyticsService {
public:
  static constexpr const char* EventsFileName = "AnalyticsEvents.jsonl";
  // A longer event log is moved aside to "<name>.old" by the start-up check.
  static constexpr std::uintmax_t MaxEventsFileBytes = 1u << 20;

  // Results of the start-up check.
  static constexpr int DependenciesAvailable = 0;
  static constexpr int EventLogUnavailable = 1;

  // An empty eventsFile means EventsFileName in the data folder, found by the check.
  explicit AnalyticsService(std::filesystem::path eventsFile = {},
                            MainThreadQueue& mainThread = MainThreadQueue::Shared());

  // Makes sure the event log can be written (moving an overlong one aside); onDone receives
  // DependenciesAvailable or another status, on the worker thread.
  void CheckAndFixDependenciesAsync(std::function<void(int status)> onDone);

  // Safe from any thread.
  void SetAnalyticsCollectionEnabled(bool enabled) { isCollectionEnabled.store(enabled); }
  bool IsCollectionEnabled() const { return isCollectionEnabled.load(); }

  // Records one event while collection is on. Names are 1 to 40 letters, digits and '_',
  // beginning with a letter; parameters form a JSON object. Keep player names out of them.
  void LogEvent(const std::string& name, nlohmann::json parameters = nlohmann::json::object());

  // Blocks until queued events are written (tests).
  void WaitForPendingWrites() { worker.WaitUntilIdle(); }

private:
  std::filesystem::path eventsFile;
  MainThreadQueue& mainThread;
  std::atomic<bool> isCollectionEnabled{false};
  WorkerThread worker;
};

}  // namespace services
