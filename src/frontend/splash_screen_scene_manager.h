// The start-up scene's controller: creates the game manager, then holds the player on the
// start-up screen until the advertising, social and analytics services have reported ready,
// and moves on to the main menu half a second later.
#pragma once
#include <atomic>

#include "engine/game_object.h"
#include "engine/sequence.h"
#include "session/scene_manager.h"

namespace engine {
class Scene;
}

class SplashScreenSceneManager : public engine::GameObject, public SceneManager, public OutsideServicesStartupScreen {
public:
  // A service that never reports must not keep the player here: after this long the start-up
  // goes on and the log names the late service.
  static constexpr float ServiceReportTimeLimit = 10.0f;

  explicit SplashScreenSceneManager(engine::Scene& scene);
  ~SplashScreenSceneManager() override;
  SceneManagerKind Kind() const override { return SceneManagerKind::SplashScreen; }

  void OnAdServiceInitialized() override { isAdServiceInitialized = true; }
  void OnSocialServiceInitialized() override { isSocialServiceInitialized = true; }
  // Safe from any thread.
  void OnAnalyticsServiceInitialized() override { isAnalyticsServiceInitialized.store(true); }
  bool IsReadyToLoadScene() const;
  bool IsLoadSceneStarted() const { return isLoadSceneStarted; }

  void OnFrame(float deltaTime) override;

private:
  engine::Sequence AwakeSequence();
  engine::Sequence LoadSceneSequence();
  void LogLateServices() const;

  engine::Scene& scene;
  bool isAdServiceInitialized = false;
  bool isSocialServiceInitialized = false;
  std::atomic<bool> isAnalyticsServiceInitialized{false};
  bool isLoadSceneStarted = false;
  bool isAwake = false;
  float secondsWaitingForServices = 0;
};
