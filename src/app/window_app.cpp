#include "app/window_app.h"

#include "engine/engine.h"
#include "engine/window/sdl_window.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"
#include "session/outside_services_hooks.h"

namespace sixtyfeet {

bool HasDisplay() { return engine::HasDisplay(); }

int RunWindowed() {
  engine::SdlWindow window("Sixty Feet");
  if (!window.Ok()) {
    return 1;
  }
  engine::Engine& engine = engine::Engine::Instance();
  engine.SetPlatform(&window);
  RegisterScenes(engine);
  GameManager::SetServicesHooks(std::make_unique<OutsideServicesHooks>());
  engine.LoadScene(SceneNames::SplashScreen);
  int code = engine.Run();
  GameManager::DestroyInstance();
  engine.Reset();
  return code;
}

}  // namespace sixtyfeet
