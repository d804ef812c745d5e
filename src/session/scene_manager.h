// What every scene controller is to the game manager: something it can route callbacks to.
#pragma once

enum class SceneManagerKind { SplashScreen, MainMenu, BowlingGame, MiniGame };

class SceneManager {
public:
  virtual ~SceneManager() = default;
  virtual SceneManagerKind Kind() const = 0;
};
