// The controller of the "TenPin" scene: the ten-pin alley with its curtain wall and oil pattern.
#pragma once
#include "gameplay/game_play_scene_manager.h"

class TenPinSceneManager final : public GamePlaySceneManager {
public:
  explicit TenPinSceneManager(engine::Scheduler& sequences)
      : GamePlaySceneManager(sequences, "TenPinSceneManager") {}
  GameType SceneGameType() const override { return GameType::TenPin; }
};
