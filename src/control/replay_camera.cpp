#include "control/replay_camera.h"

#include <algorithm>

#include "control/rotation_helpers.h"
#include "engine/input/input.h"
#include "engine/log.h"

ReplayCamera::ReplayCamera(engine::GameObject& camera_, engine::GameObject& center,
                           float defaultVerticalAngle, float minHorizontalAngle,
                           float maxHorizontalAngle)
    : engine::GameObject("ReplayCamera"),
      camera(&camera_),
      Center(&center),
      DefaultVerticalAngle(defaultVerticalAngle),
      MinHorizontalAngle(std::min(minHorizontalAngle, maxHorizontalAngle)),
      MaxHorizontalAngle(std::max(minHorizontalAngle, maxHorizontalAngle)) {
  if (minHorizontalAngle > maxHorizontalAngle) {
    engine::LogError("The replay camera's horizontal limits were given the wrong way round; they are swapped.");
  }
  distance = engine::Distance(camera->WorldPosition(), Center->WorldPosition());
  PlaceCamera();
}

void ReplayCamera::OnEnable() { targetHorizontalAngle = horizontalAngle; }

void ReplayCamera::HandleDrag() {
  std::optional<engine::Touch> touch = engine::Input::FirstTouch();
  if (!touch) return;
  if (touch->Phase == engine::TouchPhase::Began) {
    prevTouchPosition = touch->Position;
    return;
  }
  if (touch->Phase != engine::TouchPhase::Moved && touch->Phase != engine::TouchPhase::Stationary) return;
  engine::Vec2 d = touch->Position - prevTouchPosition;
  if (d.x == 0 && d.y == 0) return;
  float width = static_cast<float>(engine::Input::ScreenWidth());
  targetHorizontalAngle = engine::Clamp(targetHorizontalAngle + d.x / width * HorizontalRotateSpeed,
                                        MinHorizontalAngle, MaxHorizontalAngle);
  prevTouchPosition = touch->Position;
}

void ReplayCamera::OnFrame(float) {
  if (!IsPaused || !IsPaused()) HandleDrag();
  horizontalAngle += (targetHorizontalAngle - horizontalAngle) * HorizontalAngleSnapSpeed;
  PlaceCamera();
}

void ReplayCamera::PlaceCamera() {
  engine::Quat r = EulerRotation({DefaultVerticalAngle, horizontalAngle, 0});
  camera->SetWorldPosition(Center->WorldPosition() + r.Rotate({0, 0, -distance}));
  camera->SetWorldRotation(r);
}
