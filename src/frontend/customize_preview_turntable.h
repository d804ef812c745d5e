// Turns a 3-D preview slowly about the vertical axis, so the player sees the look all round.
#pragma once
#include "engine/game_object.h"

class CustomizePreviewTurntable : public engine::GameObject {
 public:
  explicit CustomizePreviewTurntable(std::string name, float degreesPerSecond)
      : engine::GameObject(std::move(name)), DegreesPerSecond(degreesPerSecond) {}

  float DegreesPerSecond;

  // Real frame time drives it, so the preview keeps turning whatever the time scale.
  void OnFrame(float deltaTime) override;

 private:
  float angleDegrees = 0;
};
