#include "gameplay/lost_body_guard.h"

#include <cmath>
#include <string>

#include "engine/log.h"
#include "lane/ball.h"
#include "lane/lane_geometry.h"
#include "lane/pins_manager.h"

namespace {
// A pin lying down takes a place this wide and this long.
constexpr float PinPlaceWidth = 0.13f;
constexpr float PinRowLength = 0.36f;

bool IsLost(const engine::Vec3& p) {
  return !(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) || p.y < LostBodyGuard::LostBelowY;
}
}  // namespace

LostBodyGuard::LostBodyGuard(PinsManager& pins_, Ball& ball_, const engine::Vec3& pitFront_)
    : engine::GameObject("LostBodyGuard"), pins(&pins_), ball(&ball_), pitFront(pitFront_) {}

void LostBodyGuard::OnFixedStep(float) {
  const auto& rack = pins->Pins();
  for (std::size_t i = 0; i < rack.size(); ++i) {
    engine::RigidBody& body = rack[i]->Body();
    if (!rack[i]->IsEnabled() || !IsLost(body.Position())) continue;
    // Laid on its side pointing away from the bowler, each pin in its own place in the pit so
    // none lands on another: nine across, two rows.
    const float x = pitFront.x + PinPlaceWidth * static_cast<float>(static_cast<int>(i % 9) - 4);
    const float z = pitFront.z + 0.01f + PinRowLength * static_cast<float>(i / 9 % 2);
    const engine::Quat onItsSide = engine::Quat::AxisAngle({1, 0, 0}, engine::Pi / 2);
    body.ResetPose({x, pitFront.y + 0.07f, z}, onItsSide);
    ++caughtCount;
    engine::LogInfo("Pin " + std::to_string(i + 1) + " left the alley; it is laid in the pit and counts as down.");
  }
  engine::RigidBody& ballBody = ball->Body();
  if (!ballBody.IsKinematic() && IsLost(ballBody.Position())) {
    ballBody.ResetPose({pitFront.x, pitFront.y + lane_geometry::BallRadius + 0.01f, pitFront.z + 0.38f}, engine::Quat{});
    ++caughtCount;
    engine::LogInfo("The ball left the alley; it is laid in the pit.");
  }
}
