#include "control/replay_manager.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/log.h"
#include "lane/pins_manager.h"

using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

namespace {
// Normalised linear blend, along the shorter way round.
Quat BlendRotations(const Quat& a, const Quat& bIn, float f) {
  Quat b = bIn;
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f,
              a.w + (b.w - a.w) * f}
      .Normalized();
}
}  // namespace

ReplayManager::ReplayManager(PinsManager& pinsManager_, RigidBody& ballBody_, RigidBody* sweepBody_)
    : engine::GameObject("ReplayManager"),
      pinsManager(&pinsManager_),
      ballBody(&ballBody_),
      sweepBody(sweepBody_) {}

void ReplayManager::SetPlaySpeedRatio(float ratio) {
  if (!std::isfinite(ratio) || ratio <= 0) {
    std::ostringstream text;
    text << "A replay speed ratio of " << ratio << " is not a positive number; the ratio stays " << playSpeedRatio
         << ".";
    engine::LogError(text.str());
    return;
  }
  playSpeedRatio = ratio;
}

std::vector<RigidBody*> ReplayManager::EnabledPinBodies() const {
  std::vector<RigidBody*> bodies;
  for (Pin* pin : pinsManager->Pins()) {
    if (pin->IsEnabled()) bodies.push_back(&pin->Body());
  }
  return bodies;
}

void ReplayManager::StartRecording() {
  if (state == ReplayManagerState::Recording) return;
  pinPositionFrames.clear();
  pinRotationFrames.clear();
  ballPositionFrames.clear();
  ballRotationFrames.clear();
  if (sweepBody != nullptr) {
    sweepPositionFrames.clear();
    sweepRotationFrames.clear();
  }
  state = ReplayManagerState::Recording;
}

void ReplayManager::RecordFrame() {
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  for (RigidBody* body : EnabledPinBodies()) {
    positions.push_back(body->Position());
    rotations.push_back(body->Rotation());
  }
  pinPositionFrames.push_back(std::move(positions));
  pinRotationFrames.push_back(std::move(rotations));
  ballPositionFrames.push_back(ballBody->Position());
  ballRotationFrames.push_back(ballBody->Rotation());
  if (sweepBody != nullptr) {
    sweepPositionFrames.push_back(sweepBody->Position());
    sweepRotationFrames.push_back(sweepBody->Rotation());
  }
}

void ReplayManager::OnFixedStep(float fixedDeltaTime) {
  if (state != ReplayManagerState::Recording) return;
  if (fixedDeltaTime > 0 && std::isfinite(fixedDeltaTime)) recordedStepLength = fixedDeltaTime;
  RecordFrame();
}

void ReplayManager::StopRecording() {
  if (state != ReplayManagerState::Recording) return;
  // Frames are taken before each physics step, so the last one lags the live scene by a step.
  // It is replaced by the poses of now, so that the end of a replay is exactly where the scene
  // goes on from; with no frame at all, now becomes the one frame.
  if (!ballPositionFrames.empty()) {
    pinPositionFrames.pop_back();
    pinRotationFrames.pop_back();
    ballPositionFrames.pop_back();
    ballRotationFrames.pop_back();
    if (sweepBody != nullptr) {
      sweepPositionFrames.pop_back();
      sweepRotationFrames.pop_back();
    }
  }
  RecordFrame();

  pinFinalVelocities.clear();
  pinFinalAngularVelocities.clear();
  for (RigidBody* body : EnabledPinBodies()) {
    pinFinalVelocities.push_back(body->LinearVelocity());
    pinFinalAngularVelocities.push_back(body->AngularVelocity());
  }
  ballFinalVelocity = ballBody->LinearVelocity();
  ballFinalAngularVelocity = ballBody->AngularVelocity();
  if (sweepBody != nullptr) {
    sweepFinalVelocity = sweepBody->LinearVelocity();
    sweepFinalAngularVelocity = sweepBody->AngularVelocity();
  }
  state = ReplayManagerState::Idle;
}

void ReplayManager::HoldForPlayback(RigidBody& body, const Vec3& position, const Quat& rotation) {
  body.SetPose(position, rotation);
  body.SetKinematic(true);
  body.SetCollisionEnabled(false);
}

void ReplayManager::Release(RigidBody& body, const Vec3& position, const Quat& rotation,
                            const Vec3& velocity, const Vec3& angularVelocity) {
  body.SetKinematic(false);
  body.SetCollisionEnabled(true);
  body.ResetPose(position, rotation, velocity, angularVelocity);
}

void ReplayManager::StartPlayback() {
  if (state == ReplayManagerState::Playback) return;
  if (state == ReplayManagerState::Recording) StopRecording();
  if (ballPositionFrames.empty()) {
    engine::LogError("There is no recorded shot to replay; the replay is skipped.");
    return;
  }
  std::vector<RigidBody*> pins = EnabledPinBodies();
  const std::vector<Vec3>& firstPositions = pinPositionFrames.front();
  const std::vector<Quat>& firstRotations = pinRotationFrames.front();
  for (std::size_t j = 0; j < pins.size() && j < firstPositions.size(); ++j) {
    HoldForPlayback(*pins[j], firstPositions[j], firstRotations[j]);
  }
  HoldForPlayback(*ballBody, ballPositionFrames.front(), ballRotationFrames.front());
  if (sweepBody != nullptr && !sweepPositionFrames.empty()) {
    HoldForPlayback(*sweepBody, sweepPositionFrames.front(), sweepRotationFrames.front());
  }
  playTime = 0;
  playDuration = recordedStepLength * static_cast<float>(ballPositionFrames.size()) / playSpeedRatio;
  state = ReplayManagerState::Playback;
}

void ReplayManager::ApplyFrame(float a) {
  std::size_t last = ballPositionFrames.size() - 1;
  a = engine::Clamp(a, 0.0f, static_cast<float>(last));
  std::size_t i0 = static_cast<std::size_t>(std::floor(a));
  std::size_t i1 = std::min(static_cast<std::size_t>(std::ceil(a)), last);
  float f = a - static_cast<float>(i0);

  std::vector<RigidBody*> pins = EnabledPinBodies();
  const auto& positions0 = pinPositionFrames[i0];
  const auto& positions1 = pinPositionFrames[i1];
  const auto& rotations0 = pinRotationFrames[i0];
  const auto& rotations1 = pinRotationFrames[i1];
  std::size_t count = std::min({pins.size(), positions0.size(), positions1.size()});
  for (std::size_t j = 0; j < count; ++j) {
    pins[j]->SetPose(engine::Lerp(positions0[j], positions1[j], f),
                     BlendRotations(rotations0[j], rotations1[j], f));
  }
  ballBody->SetPose(engine::Lerp(ballPositionFrames[i0], ballPositionFrames[i1], f),
                    BlendRotations(ballRotationFrames[i0], ballRotationFrames[i1], f));
  if (sweepBody != nullptr && sweepPositionFrames.size() == ballPositionFrames.size()) {
    sweepBody->SetPose(engine::Lerp(sweepPositionFrames[i0], sweepPositionFrames[i1], f),
                       BlendRotations(sweepRotationFrames[i0], sweepRotationFrames[i1], f));
  }
}

void ReplayManager::OnFrame(float deltaTime) {
  if (state != ReplayManagerState::Playback) return;
  float n = static_cast<float>(ballPositionFrames.size());
  ApplyFrame(playDuration > 0 ? playTime / playDuration * (n - 1) : n - 1);
  playTime += deltaTime;
  if (playTime > playDuration) StopPlayback();
}

void ReplayManager::StopPlayback() {
  if (state != ReplayManagerState::Playback) return;
  std::vector<RigidBody*> pins = EnabledPinBodies();
  const std::vector<Vec3>& lastPositions = pinPositionFrames.back();
  const std::vector<Quat>& lastRotations = pinRotationFrames.back();
  std::size_t count = std::min({pins.size(), lastPositions.size(), pinFinalVelocities.size()});
  for (std::size_t j = 0; j < count; ++j) {
    Release(*pins[j], lastPositions[j], lastRotations[j], pinFinalVelocities[j],
            pinFinalAngularVelocities[j]);
  }
  Release(*ballBody, ballPositionFrames.back(), ballRotationFrames.back(), ballFinalVelocity,
          ballFinalAngularVelocity);
  if (sweepBody != nullptr && !sweepPositionFrames.empty()) {
    Release(*sweepBody, sweepPositionFrames.back(), sweepRotationFrames.back(), sweepFinalVelocity,
            sweepFinalAngularVelocity);
  }
  state = ReplayManagerState::Idle;
}
