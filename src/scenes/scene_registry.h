// Registers every named scene of the game with the engine.
#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

void RegisterScenes(engine::Engine& engine);

// The builders, one per scene.
void BuildSplashScreenScene(engine::Scene& scene);
void BuildMainMenuScene(engine::Scene& scene);
void BuildTenPinScene(engine::Scene& scene);
void BuildHundredPinScene(engine::Scene& scene);
void BuildAngryBowlScene(engine::Scene& scene);
void BuildSplitsChallengeScene(engine::Scene& scene);
