// The start-up scene: the game's name on a dark screen while the services start.
#include "engine/scene.h"
#include "frontend/splash_screen_scene_manager.h"
#include "scenes/scene_registry.h"

void BuildSplashScreenScene(engine::Scene& scene) {
  scene.Root().AddChild<SplashScreenSceneManager>(scene);
}
