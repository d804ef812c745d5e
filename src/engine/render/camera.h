// A perspective camera. It looks along its object's +z with +y up; the renderer draws from the
// main camera, else the first active one found.
#pragma once
#include <optional>

#include "engine/game_object.h"
#include "engine/render/mat4.h"

namespace engine {

struct Ray {
  Vec3 Origin;
  Vec3 Direction;  // unit length
};

class Camera : public GameObject {
public:
  explicit Camera(std::string name = "Camera") : GameObject(std::move(name)) {}

  float FieldOfView = 60.0f;  // vertical, degrees
  float NearClip = 0.05f;     // metres
  float FarClip = 120.0f;
  bool IsMain = false;

  // Turns the camera (in place) to look at a point.
  void LookAt(const Vec3& target, const Vec3& up = {0, 1, 0});
  Vec3 Forward() const;

  // World to view space (right-handed, looking down -z, as OpenGL expects).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;

  // The ray through a screen point, in pixels from the top-left corner (as touches arrive).
  Ray ScreenPointToRay(float x, float y, float screenWidth, float screenHeight) const;
  // Screen pixel (from the top-left) of a world point and its distance in front of the camera;
  // nullopt when the point is behind the camera.
  std::optional<Vec3> WorldToScreen(const Vec3& world, float screenWidth, float screenHeight) const;
};

}  // namespace engine
