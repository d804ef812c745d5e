// The interface of a bowling scene: scoreboards, effects, texts, in-play buttons, the pause menu,
// the game-end buttons and the black overlay, laid out on one canvas that suits portrait and
// landscape screens. Building it fills the controller's interface scene values and binds every
// button to its handler.
#pragma once

namespace engine {
class GameObject;
}
class GamePlaySceneManager;

struct BowlingHudOptions {
  int ScoreboardCount = 2;  // at least the number of players of any mode
  bool HasOilPatternText = true;
};

void BuildBowlingHud(engine::GameObject& parent, GamePlaySceneManager& controller, const BowlingHudOptions& options);
