// The camera of the replay and of the alternative view: it orbits a centre point at a fixed
// distance and tilt, and the player swings it sideways by dragging; the view eases after the
// finger. The scene shows and hides this object; the camera it drives is usually its child.
#pragma once
#include <functional>

#include "engine/game_object.h"
#include "engine/input/vec2.h"

class ReplayCamera : public engine::GameObject {
public:
  static constexpr float DefaultHorizontalAngle = 0;
  static constexpr float HorizontalRotateSpeed = 50;      // degrees per screen width dragged
  static constexpr float HorizontalAngleSnapSpeed = 0.2f;  // share of the gap closed per frame

  // Scene values: the camera to drive (placed where the scene wants it; its distance to the
  // centre is kept), the object to orbit, the fixed tilt and the sideways limits, in degrees.
  ReplayCamera(engine::GameObject& camera, engine::GameObject& center, float defaultVerticalAngle,
               float minHorizontalAngle, float maxHorizontalAngle);

  // The game manager's pause flag; while it is set the finger is not read (unset: never paused).
  std::function<bool()> IsPaused;

  float Distance() const { return distance; }
  float HorizontalAngle() const { return horizontalAngle; }
  float TargetHorizontalAngle() const { return targetHorizontalAngle; }

  void OnEnable() override;
  void OnFrame(float deltaTime) override;

private:
  void HandleDrag();
  void PlaceCamera();

  engine::GameObject* camera;
  engine::GameObject* Center;
  engine::Vec2 prevTouchPosition;
  float distance = 0;
  float DefaultVerticalAngle;
  float MinHorizontalAngle;
  float MaxHorizontalAngle;
  float horizontalAngle = 0;
  float targetHorizontalAngle = 0;
};
