// Pictures for people to look at: with SIXTYFEET_SCREENSHOT_DIR set, saves the alley from
// the bowler's end, the pin deck, a hundred-pin rack, an oil pattern and the looks; skipped
// otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/framebuffer.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "lane/lane_geometry.h"
#include "rules/oil_map.h"
#include "looks/alley_looks.h"
#include "render_fixture.h"
#include "support/window_tests.h"

using namespace engine;
using namespace render_test;

namespace {

void Save(Renderer& renderer, GameObject& root, const std::filesystem::path& path, int w = 1280, int h = 720) {
  OffscreenTarget target;
  ASSERT_TRUE(target.Create(w, h));
  renderer.Render({&root}, w, h, target.Framebuffer());
  test_support::ExpectPictureSaved(ReadPixelsTopRowFirst(w, h, target.Framebuffer()), path);
}

}  // namespace

class Gallery : public WindowTest {
protected:
  void SetUp() override {
    folder = test_support::ScreenshotFolder();
    if (folder.empty()) GTEST_SKIP() << "set SIXTYFEET_SCREENSHOT_DIR to save pictures";
    WindowTest::SetUp();
  }
  std::filesystem::path folder;
};

TEST_F(Gallery, SavesTheAlleyViews) {
  Renderer& renderer = window->GetRenderer();
  const float headZ = lane_geometry::HeadPinZ;
  {
    GameObject root("Root");
    looks::BuildAlley(root, GameLaneGeometry());
    Save(renderer, root, folder / "lane_bowler_view.png");
  }
  {
    GameObject root("Root");
    looks::Alley demo = looks::BuildAlley(root, GameLaneGeometry());
    demo.Ball->LocalPosition = {0.25f, lane_geometry::BallRadius, headZ - 0.9f};
    demo.MainCamera->LocalPosition = {-0.35f, 0.55f, headZ - 2.6f};
    demo.MainCamera->FieldOfView = 32;
    demo.MainCamera->LookAt({0.05f, 0.15f, headZ + 0.3f});
    Save(renderer, root, folder / "pin_deck.png");
  }
  {
    GameObject root("Root");
    looks::AlleyGeometry g = GameLaneGeometry(100);
    g.CurtainWallMaterial = "CurtainWallCosmic";
    g.PinMaterial = "PinNeon";
    looks::Alley demo = looks::BuildAlley(root, g);
    demo.Ball->LocalPosition = {0.3f, lane_geometry::BallRadius, headZ - 2.0f};
    demo.MainCamera->LocalPosition = {0, 0.75f, headZ - 5.0f};
    demo.MainCamera->FieldOfView = 30;
    demo.MainCamera->LookAt({0, 0.2f, headZ + 1.0f});
    Save(renderer, root, folder / "hundred_pin_rack.png");
  }
  {
    looks::RegisterOilMapLooks(Engine::Instance().Materials(), GetOilMapTable());
    GameObject root("Root");
    looks::AlleyGeometry g = GameLaneGeometry();
    g.LaneMaterial = "OilPatternHouse";
    g.CurtainWallMaterial = "CurtainWallCity";
    looks::Alley demo = looks::BuildAlley(root, g);
    demo.MainCamera->LocalPosition = {0, 3.2f, -1.5f};
    demo.MainCamera->FieldOfView = 40;
    demo.MainCamera->LookAt({0, 0, 9.0f});
    Save(renderer, root, folder / "oil_pattern_house.png");
  }
}

TEST_F(Gallery, SavesTheLooks) {
  Renderer& renderer = window->GetRenderer();
  const char* balls[] = {"BallOceanSwirl", "BallCrimsonSwirl", "BallEmeraldPearl", "BallMidnightPearl",
                         "BallSunsetSwirl", "BallIvory", "BallGalaxy", "BallCarbon"};
  const char* pins[] = {"PinClassic", "PinGold", "PinNeon", "PinStriped"};
  GameObject root("Root");
  looks::AlleyGeometry g = GameLaneGeometry();
  g.PinSpots.clear();
  looks::Alley demo = looks::BuildAlley(root, g);
  demo.Ball->SetActive(false);
  const float z = 16.0f, r = lane_geometry::BallRadius;
  for (int i = 0; i < 8; ++i) {
    auto& ball = root.AddChild<MeshRenderer>(balls[i], "Ball", balls[i]);
    ball.LocalPosition = {(i % 4 - 1.5f) * 0.26f, r + (i / 4) * 0.0f, z + (i / 4) * 0.35f};
    ball.LocalRotation = Quat::Euler(-15, 75, 0);
  }
  for (int i = 0; i < 4; ++i) {
    auto& pin = root.AddChild<MeshRenderer>(pins[i], "Pin", pins[i]);
    pin.LocalPosition = {(i - 1.5f) * 0.2f, 0, z + 0.9f};
  }
  demo.MainCamera->LocalPosition = {0, 0.55f, z - 1.3f};
  demo.MainCamera->FieldOfView = 38;
  demo.MainCamera->LookAt({0, 0.12f, z + 0.5f});
  Save(renderer, root, folder / "ball_and_pin_looks.png");

  // The curtain walls, each on a quad facing the camera.
  GameObject walls("Walls");
  auto& cam = walls.AddChild<Camera>("Camera");
  cam.LocalPosition = {0, 0, -6};
  cam.FieldOfView = 40;
  const char* names[] = {"CurtainWallClassic", "CurtainWallCosmic", "CurtainWallRetro", "CurtainWallCity",
                         "CurtainWallForest",  "CurtainWallOcean",  "CurtainWallSunset", "CurtainWallNeon",
                         "CurtainWallMarble",  "CurtainWallStars",  "CurtainWallArena"};
  for (int i = 0; i < 11; ++i) {
    auto& q = walls.AddChild<MeshRenderer>(names[i], "Quad", names[i]);
    q.LocalPosition = {(i % 3 - 1) * 1.45f, 1.5f - (i / 3) * 0.4f * 1.0f - (i / 3) * 0.02f, 0};
    q.LocalScale = {1.4f, 0.35f, 1};
    q.CastShadows = false;
  }
  Save(renderer, walls, folder / "curtain_walls.png");
}
