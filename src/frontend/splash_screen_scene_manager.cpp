#include "frontend/splash_screen_scene_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "session/game_manager.h"

SplashScreenSceneManager::SplashScreenSceneManager(engine::Scene& scene_)
    : engine::GameObject("SplashScreenSceneManager"), scene(scene_) {
  scene.StartSequence(AwakeSequence());
}

SplashScreenSceneManager::~SplashScreenSceneManager() {
  if (GameManager::HasInstance()) {
    GameManager& gm = GameManager::Instance();
    if (gm.SplashScreenSceneManager == this) gm.SplashScreenSceneManager = nullptr;
    if (gm.ActiveSceneManager == this) gm.ActiveSceneManager = nullptr;
  }
}

bool SplashScreenSceneManager::IsReadyToLoadScene() const {
  return isAdServiceInitialized && isSocialServiceInitialized && isAnalyticsServiceInitialized.load();
}

engine::Sequence SplashScreenSceneManager::AwakeSequence() {
  co_await engine::WaitSeconds{0.5f};
  // Creating the game manager starts the outside services; an existing one is reused as it is.
  GameManager& gm = GameManager::Instance();
  gm.SplashScreenSceneManager = this;
  gm.ActiveSceneManager = this;
  isAwake = true;
}

void SplashScreenSceneManager::OnFrame(float deltaTime) {
  if (isLoadSceneStarted || !isAwake) return;
  if (IsReadyToLoadScene()) {
    isLoadSceneStarted = true;
    scene.StartSequence(LoadSceneSequence());
    return;
  }
  secondsWaitingForServices += deltaTime;
  if (secondsWaitingForServices >= ServiceReportTimeLimit) {
    LogLateServices();
    isLoadSceneStarted = true;
    scene.StartSequence(LoadSceneSequence());
  }
}

void SplashScreenSceneManager::LogLateServices() const {
  std::string late;
  auto add = [&](bool ready, const char* name) {
    if (!ready) late += late.empty() ? name : std::string(", ") + name;
  };
  add(isAdServiceInitialized, "advertising");
  add(isSocialServiceInitialized, "social");
  add(isAnalyticsServiceInitialized.load(), "analytics");
  engine::LogError("Start-up went on without waiting further for the " + late + " service (no report within " +
                   std::to_string(static_cast<int>(ServiceReportTimeLimit)) + " s).");
}

engine::Sequence SplashScreenSceneManager::LoadSceneSequence() {
  co_await engine::WaitSeconds{0.5f};
  GameManager::Instance().ShowMainMenu();
}
