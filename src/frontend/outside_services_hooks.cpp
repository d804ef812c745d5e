#include "frontend/outside_services_hooks.h"

#include "engine/log.h"
#include "frontend/splash_screen_scene_manager.h"

OutsideServicesHooks::OutsideServicesHooks() : outsideServices(std::make_unique<services::Services>()) {}

void OutsideServicesHooks::StartOutsideServices(GameManager& gameManager) {
  GameManager* gm = &gameManager;
  services::ServiceReports reports;
  reports.OnAdServiceInitialized = [gm] {
    if (gm->SplashScreenSceneManager != nullptr) gm->SplashScreenSceneManager->OnAdServiceInitialized();
  };
  reports.OnSocialServiceInitialized = [gm] {
    if (gm->SplashScreenSceneManager != nullptr) gm->SplashScreenSceneManager->OnSocialServiceInitialized();
  };
  outsideServices->StartServices(std::move(reports));
}

void OutsideServicesHooks::RegisterWithMultiplayerService(GameManager&, int networkObjectId) {
  // Online play registers its network object here once the multiplayer client exists.
  engine::LogInfo("Online play is not available in this build (network object " +
                  std::to_string(networkObjectId) + " not registered).");
}

void OutsideServicesHooks::OnFrame(GameManager& gameManager) {
  outsideServices->Pump();
  // The analytics check finishes on a worker thread and only raises a flag; hand it to the
  // start-up scene from here, on the main thread. A failed check (its log line says so, and
  // collection stays off) counts as a report too: the player is not kept waiting for analytics,
  // for instance when the data folder cannot be written.
  if (!analyticsReported && outsideServices->IsAnalyticsServiceReady() &&
      gameManager.SplashScreenSceneManager != nullptr) {
    analyticsReported = true;
    gameManager.SplashScreenSceneManager->OnAnalyticsServiceInitialized();
  }
}
