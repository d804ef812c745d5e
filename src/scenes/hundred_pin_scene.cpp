// The "HundredPin" scene: a rack of a hundred pins on a lane wide enough to hold it.
#include "engine/scene.h"
#include "scenes/bowling_scene_builder.h"
#include "scenes/scene_registry.h"

void BuildHundredPinScene(engine::Scene& scene) { BuildBowlingScene(scene, GameType::HundredPin); }
