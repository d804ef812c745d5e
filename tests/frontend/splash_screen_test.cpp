#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/outside_services_hooks.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "frontend/splash_screen_scene_manager.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

namespace {
class SplashScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("sixtyfeet_splash_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::Storage::SetDataFolder(dir);
    engine::Engine::Instance().Reset();
    engine::Engine::Instance().RegisterScene(SceneNames::SplashScreen, BuildSplashScreenScene);
    engine::Engine::Instance().RegisterScene(SceneNames::MainMenu, [this](engine::Scene&) { ++menuLoads; });
  }
  void TearDown() override {
    GameManager::DestroyInstance();
    GameManager::SetServicesHooks(nullptr);
    engine::Engine::Instance().Reset();
    engine::Storage::ResetForTests();
    std::filesystem::remove_all(dir);
  }
  // Runs frames until the main menu loads; returns the simulated seconds it took (or -1).
  // With realPacing each frame also takes a few milliseconds of wall time, so that services
  // answering from worker threads get the time they would have in a window.
  double SecondsUntilMainMenu(double limit, bool realPacing = false) {
    engine::Engine& e = engine::Engine::Instance();
    double start = e.GetTime().RealTimeSinceStartup;
    while (menuLoads == 0 && e.GetTime().RealTimeSinceStartup - start < limit) {
      e.RunFrame(1.0f / 60);
      if (realPacing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return menuLoads == 0 ? -1 : e.GetTime().RealTimeSinceStartup - start;
  }
  std::filesystem::path dir;
  int menuLoads = 0;
};

SplashScreenSceneManager* Splash() {
  return engine::Engine::Instance().ActiveScene()->Root().FindChildAs<SplashScreenSceneManager>(
      "SplashScreenSceneManager");
}

// Services that report when the test says so.
struct ManualHooks : GameServicesHooks {
  void StartOutsideServices(GameManager&) override { ++starts; }
  void RegisterWithMultiplayerService(GameManager&, int) override {}
  int starts = 0;
};
}  // namespace

TEST_F(SplashScreenTest, RealServicesReportAndTheMenuLoadsOnce) {
  GameManager::SetServicesHooks(std::make_unique<OutsideServicesHooks>());
  engine::LogCapture log;
  engine::Engine::Instance().LoadScene(SceneNames::SplashScreen);
  double seconds = SecondsUntilMainMenu(20.0, true);
  ASSERT_GT(seconds, 0) << "the start-up screen never moved on";
  EXPECT_FALSE(log.Contains("Start-up went on")) << "a service did not report";
  EXPECT_GE(seconds, 1.0);  // 0.5 s before the manager is made, 0.5 s after the last report
  for (int i = 0; i < 120; ++i) engine::Engine::Instance().RunFrame(1.0f / 60);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(GameManager::Instance().SplashScreenSceneManager, nullptr);
}

TEST_F(SplashScreenTest, WaitsForTheLastReportWhateverTheOrder) {
  auto hooks = std::make_unique<ManualHooks>();
  ManualHooks* manual = hooks.get();
  GameManager::SetServicesHooks(std::move(hooks));
  engine::Engine& e = engine::Engine::Instance();
  e.LoadScene(SceneNames::SplashScreen);
  for (int i = 0; i < 40; ++i) e.RunFrame(1.0f / 60);
  ASSERT_EQ(manual->starts, 1);
  SplashScreenSceneManager* splash = Splash();
  ASSERT_EQ(GameManager::Instance().SplashScreenSceneManager, splash);
  splash->OnAdServiceInitialized();
  splash->OnAnalyticsServiceInitialized();
  for (int i = 0; i < 60; ++i) e.RunFrame(1.0f / 60);
  EXPECT_FALSE(splash->IsLoadSceneStarted());
  splash->OnSocialServiceInitialized();
  splash->OnSocialServiceInitialized();  // a second report changes nothing
  e.RunFrame(1.0f / 60);
  EXPECT_TRUE(splash->IsLoadSceneStarted());
  EXPECT_EQ(menuLoads, 0);
  for (int i = 0; i < 31; ++i) e.RunFrame(1.0f / 60);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(SplashScreenTest, ASilentServiceDelaysStartUpByTheTimeLimitOnly) {
  GameManager::SetServicesHooks(std::make_unique<ManualHooks>());
  engine::LogCapture log;
  engine::Engine::Instance().LoadScene(SceneNames::SplashScreen);
  double seconds = SecondsUntilMainMenu(20.0);
  EXPECT_NEAR(seconds, 0.5 + SplashScreenSceneManager::ServiceReportTimeLimit + 0.5, 0.1);
  EXPECT_TRUE(log.Contains("advertising, social, analytics"));
}
