// The controller of the "HundredPin" scene: the hundred-pin alley with its own curtain wall.
#pragma once
#include "gameplay/game_play_scene_manager.h"

class HundredPinSceneManager final : public GamePlaySceneManager {
public:
  explicit HundredPinSceneManager(engine::Scheduler& sequences)
      : GamePlaySceneManager(sequences, "HundredPinSceneManager") {}
  GameType SceneGameType() const override { return GameType::HundredPin; }
};
