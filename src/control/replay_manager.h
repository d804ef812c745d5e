// Records the pins, the ball and the sweep on every physics step from the ball sensor until the
// shot is read, and plays the recording back in slow motion with the bodies moved kinematically.
// When playback ends or is skipped every body is put back exactly where the recording ended,
// with the velocities it had then, so the live scene carries on undisturbed.
#pragma once
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/physics/physics.h"

class PinsManager;

enum class ReplayManagerState { Idle = 0, Recording = 1, Playback = 2 };

class ReplayManager : public engine::GameObject {
public:
  // Scene values. The sweep may be absent (scenes without one): its steps are skipped then.
  ReplayManager(PinsManager& pinsManager, engine::RigidBody& ballBody,
                engine::RigidBody* sweepBody = nullptr);

  ReplayManagerState State() const { return state; }
  float PlayTime() const { return playTime; }
  float PlayDuration() const { return playDuration; }
  // Playback speed relative to real time; 0.5 plays at half speed. Only positive finite values
  // are taken (anything else is logged and the ratio stays).
  float PlaySpeedRatio() const { return playSpeedRatio; }
  void SetPlaySpeedRatio(float ratio);

  // Ignored while recording. Empties the recording and starts a new one.
  void StartRecording();
  // Ignored unless recording. Stores the final velocities and poses and goes idle.
  void StopRecording();
  // Ignored while playing back, and (with a log line) when nothing was recorded.
  void StartPlayback();
  // Ignored unless playing back. Puts every body back at the end of the recording.
  void StopPlayback();

  // Number of recorded physics steps.
  int RecordedFrameCount() const { return static_cast<int>(ballPositionFrames.size()); }

  // Recording: one frame per physics step (the step length is taken from here).
  void OnFixedStep(float fixedDeltaTime) override;
  // Playback: one blend per rendered frame.
  void OnFrame(float deltaTime) override;

private:
  std::vector<engine::RigidBody*> EnabledPinBodies() const;
  void RecordFrame();
  void ApplyFrame(float a);  // a: fractional frame index
  static void HoldForPlayback(engine::RigidBody& body, const engine::Vec3& position,
                              const engine::Quat& rotation);
  static void Release(engine::RigidBody& body, const engine::Vec3& position,
                      const engine::Quat& rotation, const engine::Vec3& velocity,
                      const engine::Vec3& angularVelocity);

  PinsManager* pinsManager;
  engine::RigidBody* ballBody;
  engine::RigidBody* sweepBody;

  ReplayManagerState state = ReplayManagerState::Idle;

  std::vector<std::vector<engine::Vec3>> pinPositionFrames;
  std::vector<std::vector<engine::Quat>> pinRotationFrames;
  std::vector<engine::Vec3> pinFinalVelocities;
  std::vector<engine::Vec3> pinFinalAngularVelocities;

  std::vector<engine::Vec3> ballPositionFrames;
  std::vector<engine::Quat> ballRotationFrames;
  engine::Vec3 ballFinalVelocity;
  engine::Vec3 ballFinalAngularVelocity;

  std::vector<engine::Vec3> sweepPositionFrames;
  std::vector<engine::Quat> sweepRotationFrames;
  engine::Vec3 sweepFinalVelocity;
  engine::Vec3 sweepFinalAngularVelocity;

  float playTime = 0;
  float playDuration = 0;
  float playSpeedRatio = 0.5f;
  float recordedStepLength = 1.0f / 120.0f;
};
