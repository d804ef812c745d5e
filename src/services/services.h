// The outside services as the game manager sees them: one call starts them in their start-up
// order, flags tell the start-up scene which have reported ready, and Pump() delivers their
// callbacks on the main thread (call it once per frame). No game logic lives here.
#pragma once
#include <atomic>
#include <filesystem>
#include <functional>

#include "services/advertising_service.h"
#include "services/analytics_service.h"
#include "services/games_service.h"
#include "services/main_thread_queue.h"
#include "services/multiplayer_service.h"
#include "services/services_config.h"
#include "services/social_service.h"

namespace services {

// Told on the main thread as each service reports ready. The analytics report arrives on a
// worker thread, so it is only a flag (IsAnalyticsServiceReady) to poll.
struct ServiceReports {
  std::function<void()> OnAdServiceInitialized;
  std::function<void()> OnSocialServiceInitialized;
};

class Services {
public:
  // An empty dataFolder means the game's data folder, found by StartServices.
  explicit Services(ServicesConfig config = ServicesConfig::Shipped(),
                    std::filesystem::path dataFolder = {},
                    MainThreadQueue& mainThread = MainThreadQueue::Shared());

  // Starts the services once: the advertising service (data-processing options, its handler,
  // its key, its initialisation), then the games service is activated. When the advertising
  // service is ready, the social service and the analytics check start.
  void StartServices(ServiceReports reports = {});

  bool IsAdServiceReady() const { return isAdServiceReady.load(); }
  bool IsSocialServiceReady() const { return isSocialServiceReady.load(); }
  // The analytics check has finished. It is set also when the check failed (collection then
  // stays off, see Analytics().IsCollectionEnabled()), so a broken event log cannot hold the
  // player on the start-up screen.
  bool IsAnalyticsServiceReady() const { return isAnalyticsServiceReady.load(); }
  bool AllReady() const {
    return IsAdServiceReady() && IsSocialServiceReady() && IsAnalyticsServiceReady();
  }

  // Runs the callbacks the services have handed back, the multiplayer client's among them;
  // main thread, once per frame.
  void Pump() {
    mainThread.Pump();
    multiplayer.Client().Dispatch();
  }

  AdvertisingService& Advertising() { return advertising; }
  AnalyticsService& Analytics() { return analytics; }
  SocialService& Social() { return social; }
  MultiplayerService& Multiplayer() { return multiplayer; }
  static IGamesService& Games() { return GamesService::Instance(); }

private:
  static std::filesystem::path FileIn(const std::filesystem::path& folder, const char* name);
  void OnAdServiceInitialized();

  ServicesConfig config;
  MainThreadQueue& mainThread;
  ServiceReports reports;
  bool isStarted = false;
  std::atomic<bool> isAdServiceReady{false};
  std::atomic<bool> isSocialServiceReady{false};
  std::atomic<bool> isAnalyticsServiceReady{false};
  AdvertisingService advertising;
  SocialService social;
  MultiplayerService multiplayer;
  // Last, so its worker (which sets the flags above) stops first.
  AnalyticsService analytics;
};

}  // namespace services
