// Trigger volumes on the ball's path that tell the game play controller the ball got there:
// BallSensor before the pins starts the shot's resolution, SweepBallSensor at the sweep bar
// drops the sweep. Neither reports while a replay plays the ball back through them.
#pragma once
#include <functional>
#include <memory>

#include "engine/game_object.h"
#include "engine/physics/physics.h"

class BallSensorBase : public engine::GameObject {
public:
  // A static trigger box at center with these half extents.
  BallSensorBase(std::string name, engine::PhysicsWorld& world, const engine::Vec3& center,
                 const engine::Vec3& halfExtents);

  // The ball's collision shape: only it is reported.
  const engine::Shape* BallCollider = nullptr;
  // True while the replay plays back (the replay manager's state is Playback).
  std::function<bool()> IsReplayPlayingBack;

  engine::RigidBody& Body() const { return *body; }

protected:
  virtual void Report() = 0;

private:
  void OnEnter(const engine::TriggerEvent& event);
  std::unique_ptr<engine::RigidBody> body;
};

class BallSensor : public BallSensorBase {
public:
  BallSensor(engine::PhysicsWorld& world, const engine::Vec3& center, const engine::Vec3& halfExtents)
      : BallSensorBase("BallSensor", world, center, halfExtents) {}
  // The game play controller's OnBallSensored.
  std::function<void()> OnBallSensored;

protected:
  void Report() override {
    if (OnBallSensored) OnBallSensored();
  }
};

class SweepBallSensor : public BallSensorBase {
public:
  SweepBallSensor(engine::PhysicsWorld& world, const engine::Vec3& center, const engine::Vec3& halfExtents)
      : BallSensorBase("SweepBallSensor", world, center, halfExtents) {}
  // The game play controller's OnSweepBallSensored.
  std::function<void()> OnSweepBallSensored;

protected:
  void Report() override {
    if (OnSweepBallSensored) OnSweepBallSensored();
  }
};
