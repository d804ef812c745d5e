// Scenes whose controllers are still to come. Each still finds (or creates) the game manager,
// as every scene does, and says plainly that it has nothing to play yet.
#include "engine/engine.h"
#include "engine/log.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"

namespace {
void BuildPlaceholder(engine::Scene& scene) {
  GameManager::InitializeInstance();
  scene.Root().AddChild<engine::GameObject>(scene.Name() + "Placeholder");
  engine::LogError("The " + scene.Name() + " scene has no game in it yet.");
  if (engine::Engine::Instance().IsHeadless()) {
    engine::Engine::Instance().Quit(1);
  }
}
}  // namespace

void BuildSplitsChallengeScene(engine::Scene& scene) { BuildPlaceholder(scene); }
