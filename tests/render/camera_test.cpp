#include <gtest/gtest.h>

#include "engine/render/camera.h"

using namespace engine;

TEST(Camera, UnturnedCameraLooksDownTheLane) {
  Camera camera;
  EXPECT_NEAR(camera.Forward().z, 1.0f, 1e-6f);
  Ray centre = camera.ScreenPointToRay(640, 360, 1280, 720);
  EXPECT_NEAR(centre.Direction.z, 1.0f, 1e-6f);
  // Screen y grows downwards and x to the right, as touches arrive.
  Ray topRight = camera.ScreenPointToRay(1280, 0, 1280, 720);
  EXPECT_GT(topRight.Direction.x, 0);
  EXPECT_GT(topRight.Direction.y, 0);
}

TEST(Camera, WorldToScreenAndBackAgree) {
  Camera camera;
  camera.LocalPosition = {0.3f, 1.4f, -3.0f};
  camera.FieldOfView = 30;
  camera.LookAt({0, 0.2f, 18.3f});
  const Vec3 points[] = {{0, 0, 18.288f}, {-0.5f, 0, 4.5f}, {0.4f, 0.3f, 10}};
  for (const Vec3& p : points) {
    auto screen = camera.WorldToScreen(p, 1280, 720);
    ASSERT_TRUE(screen.has_value());
    Ray ray = camera.ScreenPointToRay(screen->x, screen->y, 1280, 720);
    // The ray through that pixel passes through the point.
    Vec3 toPoint = p - ray.Origin;
    Vec3 along = ray.Direction * Dot(toPoint, ray.Direction);
    EXPECT_LT((toPoint - along).Length(), 1e-3f) << p.x << " " << p.y << " " << p.z;
    EXPECT_NEAR(screen->z, Dot(toPoint, camera.Forward()), 1e-3f);
  }
  // The look-at target lands in the middle of the screen; a point behind has no pixel.
  auto target = camera.WorldToScreen({0, 0.2f, 18.3f}, 1280, 720);
  ASSERT_TRUE(target.has_value());
  EXPECT_NEAR(target->x, 640, 0.5f);
  EXPECT_NEAR(target->y, 360, 0.5f);
  EXPECT_FALSE(camera.WorldToScreen({0, 1.4f, -10}, 1280, 720).has_value());
}

TEST(Camera, ProjectionMatrixPutsPointsWhereWorldToScreenDoes) {
  Camera camera;
  camera.LocalPosition = {1, 2, -1};
  camera.LookAt({0, 0, 10});
  Mat4 clip = camera.ProjectionMatrix(16.0f / 9.0f) * camera.ViewMatrix();
  Vec3 p{0.2f, 0.1f, 8};
  Vec3 ndc = clip.TransformPoint(p);
  auto screen = camera.WorldToScreen(p, 1600, 900);
  ASSERT_TRUE(screen.has_value());
  EXPECT_NEAR((ndc.x + 1) * 0.5f * 1600, screen->x, 0.05f);
  EXPECT_NEAR((1 - ndc.y) * 0.5f * 900, screen->y, 0.05f);
  EXPECT_GT(ndc.z, -1);
  EXPECT_LT(ndc.z, 1);
}

TEST(Camera, LookingStraightDownStillWorks) {
  Camera camera;
  camera.LocalPosition = {0, 3, 18};
  camera.LookAt({0, 0, 18}, {0, 0, 1});
  EXPECT_NEAR(camera.Forward().y, -1.0f, 1e-5f);
  auto screen = camera.WorldToScreen({0, 0, 18}, 100, 100);
  ASSERT_TRUE(screen.has_value());
  EXPECT_NEAR(screen->x, 50, 0.01f);
}
