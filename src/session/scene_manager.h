// What every scene controller is to the game manager, and what the start-up screen is told.
#pragma once

enum class SceneManagerKind { SplashScreen, MainMenu, BowlingGame, MiniGame };

class SceneManager {
public:
  virtual ~SceneManager() = default;
  virtual SceneManagerKind Kind() const = 0;
};

// What the start-up screen is told as the outside services come up (each once, on the main
// thread); the start-up scene's controller implements it and stores itself in the game manager.
class OutsideServicesStartupScreen {
public:
  virtual ~OutsideServicesStartupScreen() = default;
  virtual void OnAdServiceInitialized() = 0;
  virtual void OnSocialServiceInitialized() = 0;
  virtual void OnAnalyticsServiceInitialized() = 0;
};
