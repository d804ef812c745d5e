#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/log.h"
#include "service_test_helpers.h"
#include "services/services.h"

using namespace services;

namespace {

// Stands in for the shared games service to see that start-up activates it.
class CountingGamesService : public IGamesService {
public:
  explicit CountingGamesService(int& activations) : activations(activations) {}
  void Activate() override { ++activations; }
  bool IsSignedIn() const override { return false; }
  void SignIn(SignInCallback) override {}
  void UnlockAchievement(const std::string&) override {}
  void IncrementAchievement(const std::string&, int, ResultCallback) override {}
  void ReportScore(std::int64_t, const std::string&, ResultCallback) override {}
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
  std::string SignedInPlayerName() const override { return {}; }

private:
  int& activations;
};

class ServicesStartupTest : public ::testing::Test {
protected:
  void SetUp() override { GamesService::SetInstance(std::make_unique<CountingGamesService>(activations)); }
  void TearDown() override { GamesService::SetInstance(nullptr); }

  int activations = 0;
  TempFolder folder;
  MainThreadQueue queue;
};

TEST_F(ServicesStartupTest, ServicesReportInOrderAndOnce) {
  Services services(ServicesConfig::BuiltIn(), folder.Path(), queue);
  std::vector<std::string> reports;
  ServiceReports callbacks{[&] { reports.push_back("ad"); }, [&] { reports.push_back("social"); }};
  services.StartServices(callbacks);
  services.StartServices(callbacks);  // the game manager reused: nothing starts twice
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(services.AllReady()) << "readiness is reported later, not during the call";

  // The advertising report comes first, on a pump; the social and analytics start after it.
  ASSERT_TRUE(PumpUntil(queue, [&] { return services.IsAdServiceReady(); }));
  EXPECT_EQ(reports, std::vector<std::string>{"ad"});
  EXPECT_FALSE(services.IsSocialServiceReady());

  // Without pumping, only the analytics worker can make progress: its flag flips by itself.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!services.IsAnalyticsServiceReady() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(services.IsAnalyticsServiceReady());
  EXPECT_TRUE(services.Analytics().IsCollectionEnabled());
  EXPECT_FALSE(services.IsSocialServiceReady());

  ASSERT_TRUE(PumpUntil(queue, [&] { return services.AllReady(); }));
  for (int i = 0; i < 5; ++i) services.Pump();
  EXPECT_EQ(reports, (std::vector<std::string>{"ad", "social"}));
}

TEST_F(ServicesStartupTest, FailedAnalyticsCheckIsLoggedAndDoesNotHoldStartUp) {
  // A file where the data folder should be: the event log cannot be created.
  auto notAFolder = folder.Path() / "file";
  std::ofstream(notAFolder) << "x";
  Services services(ServicesConfig::BuiltIn(), notAFolder, queue);
  engine::LogCapture log;
  services.StartServices();
  ASSERT_TRUE(PumpUntil(queue, [&] { return services.AllReady() && log.Contains("status 1"); }));
  EXPECT_FALSE(services.Analytics().IsCollectionEnabled());
}

TEST(AnalyticsService, RecordsEventsOnlyWhileCollecting) {
  TempFolder folder;
  MainThreadQueue queue;
  auto path = folder.Path() / AnalyticsService::EventsFileName;
  AnalyticsService analytics(path, queue);
  std::atomic<int> status{-1};
  std::thread::id reportThread;
  analytics.CheckAndFixDependenciesAsync([&](int s) {
    reportThread = std::this_thread::get_id();
    status = s;
  });
  analytics.WaitForPendingWrites();
  EXPECT_EQ(status, AnalyticsService::DependenciesAvailable);
  EXPECT_NE(reportThread, std::this_thread::get_id());

  analytics.LogEvent("dropped_while_off");
  analytics.SetAnalyticsCollectionEnabled(true);
  engine::LogCapture log;
  analytics.LogEvent("game_end", {{"score", 187}});
  analytics.LogEvent("bad name!", {});
  analytics.WaitForPendingWrites();
  EXPECT_TRUE(log.Contains("bad name!"));

  std::ifstream in(path);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "game_end");
  EXPECT_EQ(lines[0]["parameters"]["score"], 187);
}

TEST(AnalyticsService, OverlongEventLogIsMovedAside) {
  TempFolder folder;
  MainThreadQueue queue;
  auto path = folder.Path() / AnalyticsService::EventsFileName;
  std::ofstream(path) << std::string(AnalyticsService::MaxEventsFileBytes + 1, 'x');
  AnalyticsService analytics(path, queue);
  analytics.CheckAndFixDependenciesAsync(nullptr);
  analytics.WaitForPendingWrites();
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  auto old = path;
  old += ".old";
  EXPECT_EQ(std::filesystem::file_size(old), AnalyticsService::MaxEventsFileBytes + 1);
}

class AdvertisingServiceTest : public ::testing::Test {
protected:
  std::unique_ptr<AdvertisingService> Start(ConsentRegion configured) {
    AdvertisingConfig config;
    config.Region = configured;
    auto service = std::make_unique<AdvertisingService>(config, path, queue);
    int handled = 0;
    service->SetInitializedHandler([&] { ++handled; });
    service->Initialize();
    service->Initialize();
    EXPECT_FALSE(service->IsInitialized());
    EXPECT_TRUE(PumpUntil(queue, [&] { return service->IsInitialized(); }));
    for (int i = 0; i < 3; ++i) queue.Pump();
    EXPECT_EQ(handled, 1);
    return service;
  }

  TempFolder folder;
  std::filesystem::path path = folder.Path() / AdvertisingService::ConsentFileName;
  MainThreadQueue queue;
};

TEST_F(AdvertisingServiceTest, ChoiceAndRegionAnswerPersist) {
  {
    auto ads = Start(ConsentRegion::Gdpr);
    EXPECT_TRUE(ads->IsConsentRequired());
    EXPECT_EQ(ads->Choice(), ConsentChoice::NotAnswered);
    ads->SetConsentChoice(ConsentChoice::Granted);
    ads->WaitForPendingWrites();
  }
  {
    // Without a configured answer the stored one stands.
    auto ads = Start(ConsentRegion::Unknown);
    EXPECT_EQ(ads->Region(), ConsentRegion::Gdpr);
    EXPECT_TRUE(ads->HasUserConsent());
    ads->ResetConsent();
    ads->WaitForPendingWrites();
  }
  auto ads = Start(ConsentRegion::Other);
  EXPECT_FALSE(ads->IsConsentRequired());
  EXPECT_EQ(ads->Choice(), ConsentChoice::NotAnswered);
}

TEST_F(AdvertisingServiceTest, DamagedFileAsksAgainAndStillReportsReady) {
  std::ofstream(path) << R"({"version": 1, "region": "Gdpr", "choice": "Maybe"})";
  engine::LogCapture log;
  auto ads = Start(ConsentRegion::Gdpr);
  EXPECT_TRUE(log.Contains(path.string()));
  EXPECT_EQ(ads->Choice(), ConsentChoice::NotAnswered);
}

TEST_F(AdvertisingServiceTest, ConsentDialogGoesThroughTheFrontEndHook) {
  auto ads = Start(ConsentRegion::Gdpr);
  std::function<void()> close;
  ads->SetConsentDialog([&](std::function<void()> closed) { close = closed; });
  int closedCount = 0;
  ads->ShowConsentDialog([&] { ++closedCount; });
  ads->SetConsentChoice(ConsentChoice::Denied);  // what the drawn dialog does
  close();
  close();
  queue.Pump();
  EXPECT_EQ(closedCount, 1);
  EXPECT_EQ(ads->Choice(), ConsentChoice::Denied);
}

}  // namespace
