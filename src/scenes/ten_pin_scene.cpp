// The "TenPin" scene: a regulation ten-pin alley.
#include "engine/scene.h"
#include "scenes/bowling_scene_builder.h"
#include "scenes/scene_registry.h"

void BuildTenPinScene(engine::Scene& scene) { BuildBowlingScene(scene, GameType::TenPin); }
