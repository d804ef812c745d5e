#include "frontend/customize_preview_turntable.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"

void CustomizePreviewTurntable::OnFrame(float) {
  const float step = engine::Engine::Instance().GetTime().UnscaledDeltaTime;
  angleDegrees = std::fmod(angleDegrees + DegreesPerSecond * step, 360.0f);
  LocalRotation = engine::Quat::AxisAngle({0, 1, 0}, angleDegrees * std::numbers::pi_v<float> / 180.0f);
}
