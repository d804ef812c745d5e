// The start-up scene: the game's name on a dark screen while the services start, there from
// the very first frame.
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_widget.h"
#include "frontend/main_menu_widgets.h"
#include "frontend/splash_screen_scene_manager.h"
#include "scenes/scene_registry.h"

void BuildSplashScreenScene(engine::Scene& scene) {
  using namespace menu_style;
  auto& canvas = scene.Root().AddChild<engine::Canvas>("SplashScreenCanvas");
  AddPanel(canvas, "SplashScreenBacking", {0.03f, 0.035f, 0.06f});
  AddText(canvas, "SplashScreenTitle", "Sixty Feet", Center, {0, -40}, {1000, 180}, 140, Gold, true);
  AddText(canvas, "SplashScreenSubtitle", "Bowling", Center, {0, 90}, {1000, 80}, 56, Cream);
  scene.Root().AddChild<SplashScreenSceneManager>(scene);
}
