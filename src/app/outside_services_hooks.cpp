#include "app/outside_services_hooks.h"

#include "engine/log.h"
#include "online/online_versus_session.h"

OutsideServicesHooks::OutsideServicesHooks()
    : outsideServices(std::make_unique<services::Services>()),
      onlineVersus(std::make_unique<OnlineVersusSession>(outsideServices->Multiplayer())) {}

OutsideServicesHooks::~OutsideServicesHooks() {
  if (GameManager::HasInstance() && GameManager::Instance().OnlineVersus == onlineVersus.get()) {
    GameManager::Instance().OnlineVersus = nullptr;
  }
}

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

OnlineVersusSession* OutsideServicesHooks::OnlineVersus() {
  return outsideServices->Multiplayer().IsEnabled() ? onlineVersus.get() : nullptr;
}

void OutsideServicesHooks::RegisterWithMultiplayerService(GameManager& gameManager, int networkObjectId) {
  if (!outsideServices->Multiplayer().IsEnabled()) {
    engine::LogInfo("Online play is switched off in this version's settings.");
    return;
  }
  onlineVersus->RegisterWithMultiplayerService(networkObjectId);
  gameManager.OnlineVersus = onlineVersus.get();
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
