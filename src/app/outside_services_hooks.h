// Connects the game manager to the outside-service layers: starts them when the manager is
// created, pumps their callbacks every frame and passes their readiness to the start-up scene.
#pragma once
#include <memory>

#include "services/services.h"
#include "session/game_manager.h"

class OnlineVersusSession;

class OutsideServicesHooks final : public GameServicesHooks {
public:
  OutsideServicesHooks();
  ~OutsideServicesHooks() override;
  void StartOutsideServices(GameManager& gameManager) override;
  void RegisterWithMultiplayerService(GameManager& gameManager, int networkObjectId) override;
  void OnFrame(GameManager& gameManager) override;

  services::Services& Services() { return *outsideServices; }
  // Null when online play is switched off in this build's settings.
  OnlineVersusSession* OnlineVersus();

private:
  std::unique_ptr<services::Services> outsideServices;
  std::unique_ptr<OnlineVersusSession> onlineVersus;
  bool analyticsReported = false;
};
