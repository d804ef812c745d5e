// A diagnostic overlay: the mean frame rate over each interval, and the screen size in pixels.
#pragma once
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/overlay.h"

class FramesPerSecondManager : public engine::GameObject, public engine::OverlayClient {
public:
  FramesPerSecondManager() : engine::GameObject("FramesPerSecondManager") {}

  bool IsShowFPS = true;
  float UpdateInterval = 0.5f;  // seconds of one measuring interval

  // The last result, such as "59.94 FPS"; empty until the first interval has passed.
  const std::string& Format() const { return format; }

  // Adds this frame's rate (time scale over frame time) to the interval's mean.
  void OnFrame(float deltaTime) override;
  void OnOverlay(std::vector<engine::OverlayLabel>& labels) override;

private:
  bool isStarted = false;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  std::string format;
};
