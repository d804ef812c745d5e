#include "scenes/scene_registry.h"

#include "engine/engine.h"
#include "session/game_manager.h"

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(SceneNames::SplashScreen, BuildSplashScreenScene);
  engine.RegisterScene(SceneNames::MainMenu, BuildMainMenuScene);
  engine.RegisterScene(SceneNames::TenPin, BuildTenPinScene);
  engine.RegisterScene(SceneNames::HundredPin, BuildHundredPinScene);
  engine.RegisterScene(SceneNames::AngryBowl, BuildAngryBowlScene);
  engine.RegisterScene(SceneNames::SplitsChallenge, BuildSplitsChallengeScene);
}
