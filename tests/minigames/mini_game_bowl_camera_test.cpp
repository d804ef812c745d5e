// The mini-games' bowl controls against the ten-pin ones: after a release the camera turns to
// the scene's target point, and a release is reported but neither recorded nor sent.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "lane/lane_world.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/stage_rig.h"

namespace {

struct CountingHost : BowlCameraHost {
  int bowled = 0;
  int sent = 0;
  bool IsCurrentPlayerHuman() const override { return true; }
  bool IsPaused() const override { return false; }
  void OnBallBowled() override { ++bowled; }
  bool IsOnlineVersus() const override { return true; }  // would send, were anything sent
  void SendOnlineVersusBowlNotifyMessage(const BowlAttribute&) override { ++sent; }
};

TEST(MiniGameBowlCameraTest, TurnsToTheTargetAndRecordsNothing) {
  engine::PhysicsWorld world;
  std::unique_ptr<LaneWorld> lane = LaneWorld::Build(world, AngryBowl::AngryBowlAlleyOptions());
  engine::Camera camera;
  camera.FieldOfView = AngryBowl::AngryBowlCameraFieldOfView;
  CountingHost host;
  const engine::Vec3 target{1.0f, 0, 19.2f};
  MiniGameBowlCamera controls(host, target, camera, world, lane->GetBall(), AngryBowl::AngryBowlBowlCameraSettings());
  EXPECT_EQ(controls.TargetPosition().x, target.x);

  controls.Bowl();
  EXPECT_TRUE(controls.IsBowled());
  EXPECT_EQ(host.bowled, 1);
  EXPECT_EQ(host.sent, 0);
  EXPECT_EQ(controls.RecordedVelocity.Length(), 0) << "a mini-game release is not recorded";
  EXPECT_NEAR(lane->GetBall().Body().LinearVelocity().Length(), 5, 1e-3) << "a weak swing goes at 5 m/s";

  for (int i = 0; i < 600; ++i) controls.OnFrame(1.0f / 60.0f);
  const float yaw = controls.BallBowlRotation.y > 180 ? controls.BallBowlRotation.y - 360 : controls.BallBowlRotation.y;
  const engine::Vec3 stance = controls.BallBowlPosition;
  EXPECT_NEAR(yaw, engine::Rad2Deg(std::atan2(target.x - stance.x, target.z - stance.z)), 0.1f);
  EXPECT_NEAR(camera.FieldOfView, 18, 0.5f) << "and zooms in";
}

}  // namespace
