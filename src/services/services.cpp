#include "services/services.h"

#include "engine/log.h"

namespace services {

std::filesystem::path Services::FileIn(const std::filesystem::path& folder, const char* name) {
  return folder.empty() ? std::filesystem::path() : folder / name;
}

Services::Services(ServicesConfig config_, std::filesystem::path dataFolder,
                   MainThreadQueue& mainThread_)
    : config(std::move(config_)),
      mainThread(mainThread_),
      advertising(config.Advertising, FileIn(dataFolder, AdvertisingService::ConsentFileName),
                  mainThread_),
      social(mainThread_),
      multiplayer(config.Rooms, dataFolder),
      analytics(FileIn(dataFolder, AnalyticsService::EventsFileName), mainThread_) {}

void Services::StartServices(ServiceReports reports_) {
  if (isStarted) {
    return;
  }
  isStarted = true;
  reports = std::move(reports_);
  const AdvertisingConfig& ads = config.Advertising;
  advertising.SetDataProcessingOptions(ads.DataProcessingOptions, ads.DataProcessingCountry,
                                       ads.DataProcessingState);
  advertising.SetInitializedHandler([this] { OnAdServiceInitialized(); });
  advertising.SetServiceKey(ads.ServiceKey);
  advertising.Initialize();
  Games().Activate();
}

void Services::OnAdServiceInitialized() {
  isAdServiceReady.store(true);
  if (reports.OnAdServiceInitialized) {
    reports.OnAdServiceInitialized();
  }
  social.Initialize([this] {
    isSocialServiceReady.store(true);
    if (reports.OnSocialServiceInitialized) {
      reports.OnSocialServiceInitialized();
    }
  });
  // The check reports on the analytics worker: only atomics are touched there, and the log
  // line goes to the main thread.
  analytics.CheckAndFixDependenciesAsync([this](int status) {
    if (status == AnalyticsService::DependenciesAvailable) {
      analytics.SetAnalyticsCollectionEnabled(true);
    } else {
      mainThread.Post([status] {
        engine::LogError("The analytics check failed with status " + std::to_string(status) +
                         "; analytics collection stays off.");
      });
    }
    isAnalyticsServiceReady.store(true);
  });
}

}  // namespace services
