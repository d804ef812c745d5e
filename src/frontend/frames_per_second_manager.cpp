#include "frontend/frames_per_second_manager.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/input/input.h"

void FramesPerSecondManager::OnFrame(float deltaTime) {
  if (!isStarted) {
    // The first interval starts once the scene has set its values.
    isStarted = true;
    timeleft = UpdateInterval;
  }
  // A frame with no scaled time (time scale 0) has no rate to count.
  if (deltaTime <= 0) return;
  timeleft -= deltaTime;
  accum += engine::Engine::Instance().GetTime().TimeScale / deltaTime;
  ++frames;
  if (timeleft <= 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f FPS", accum / frames);
    format = text;
    timeleft = UpdateInterval;
    accum = 0;
    frames = 0;
  }
}

void FramesPerSecondManager::OnOverlay(std::vector<engine::OverlayLabel>& labels) {
  if (!IsShowFPS) return;
  labels.push_back({{0, 100, 200, 20}, format});
  labels.push_back({{0, 120, 200, 20}, std::to_string(engine::Input::ScreenWidth())});
  labels.push_back({{0, 140, 200, 20}, std::to_string(engine::Input::ScreenHeight())});
}
