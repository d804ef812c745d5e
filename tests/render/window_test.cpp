#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/framebuffer.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_draw_list.h"
#include "lane/lane_geometry.h"
#include "looks/alley_looks.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

constexpr int W = 640, H = 360;

// Renders the roots offscreen and reads the picture back.
Image RenderOffscreen(Renderer& renderer, GameObject& root, int w = W, int h = H) {
  OffscreenTarget target;
  EXPECT_TRUE(target.Create(w, h));
  renderer.Render({&root}, w, h, target.Framebuffer());
  return ReadPixelsTopRowFirst(w, h, target.Framebuffer());
}

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("sixtyfeet_render_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace

class RendererWindowTest : public WindowTest {};

// Seen from straight above the pin deck: the lane is wood, the pins are white, and the head
// pin's shadow (the key light shines down the lane and to the right) is darker than open lane.
TEST_F(RendererWindowTest, AlleyShowsWoodWhitePinsAndShadows) {
  GameObject root("Root");
  looks::Alley demo = looks::BuildAlley(root, GameLaneGeometry());
  root.FindDescendant("Pinsetter")->SetActive(false);  // its roof hides the deck from above
  const float headZ = lane_geometry::HeadPinZ;
  demo.MainCamera->LocalPosition = {0, 2.2f, headZ + 0.2f};
  demo.MainCamera->FieldOfView = 40;
  demo.MainCamera->LookAt({0, 0, headZ + 0.2f}, {0, 0, 1});
  Image image = RenderOffscreen(window->GetRenderer(), root);
  const Camera& cam = *demo.MainCamera;
  auto at = [&](const Vec3& p) {
    auto s = cam.WorldToScreen(p, W, H);
    EXPECT_TRUE(s.has_value());
    return s ? PixelAt(image, s->x, s->y) : Rgb{};
  };

  Rgb pinTop = at({0, 0.375f, headZ});
  EXPECT_GT(pinTop.Brightness(), 190) << pinTop.R << " " << pinTop.G << " " << pinTop.B;
  EXPECT_LT(std::abs(pinTop.R - pinTop.B), 40);

  Rgb wood = at({-0.3f, 0, headZ - 0.35f});
  EXPECT_GT(wood.R, wood.G);
  EXPECT_GT(wood.G, wood.B);
  EXPECT_GT(wood.R, 110);

  // Along the light's way across the deck from the head pin's body, and the same distance the
  // other way, where nothing stands between the lane and the light.
  Vec3 toShadow = Vec3{0.25f, 0, 0.45f}.Normalized();
  Rgb shadowed = at(Vec3{0, 0, headZ} + toShadow * 0.12f);
  Rgb lit = at(Vec3{0, 0, headZ} - toShadow * 0.12f);
  EXPECT_LT(shadowed.Brightness() * 10, lit.Brightness() * 7)
      << "shadow " << shadowed.Brightness() << " lit " << lit.Brightness();

  // The pit behind the deck is dark.
  Rgb pit = at({0, lane_geometry::PitFloorY, lane_geometry::TenPinPitStartZ + 0.3f});
  EXPECT_LT(pit.Brightness(), 40);
  EXPECT_GT(window->GetRenderer().LastStats().Objects, 20);
}

// From the bowler's end: the pins stand out white against the dark pit, and the lane between
// is lit wood. Hiding the pins leaves the pit where they stood.
TEST_F(RendererWindowTest, BowlersViewShowsThePinsAndHidingThemWorks) {
  GameObject root("Root");
  looks::Alley demo = looks::BuildAlley(root, GameLaneGeometry());
  Image image = RenderOffscreen(window->GetRenderer(), root);
  const Camera& cam = *demo.MainCamera;
  auto head = cam.WorldToScreen({0, 0.2f, lane_geometry::HeadPinZ}, W, H);
  ASSERT_TRUE(head.has_value());
  EXPECT_GT(PixelAt(image, head->x, head->y).Brightness(), 150);
  auto lane = cam.WorldToScreen({-0.3f, 0, 6.0f}, W, H);
  ASSERT_TRUE(lane.has_value());
  Rgb wood = PixelAt(image, lane->x, lane->y);
  EXPECT_GT(wood.R, wood.B + 20);

  for (MeshRenderer* pin : demo.Pins) pin->SetActive(false);
  Image without = RenderOffscreen(window->GetRenderer(), root);
  EXPECT_LT(PixelAt(without, head->x, head->y).Brightness(), 100);
}

// The lane mirrors the pins: where a pin's reflection falls on the lane, white pins leave a
// brighter lane than black ones, and with reflections off the pins' colour does not matter.
TEST_F(RendererWindowTest, GlossyLaneReflectsThePins) {
  GameObject root("Root");
  looks::Alley demo = looks::BuildAlley(root, GameLaneGeometry());
  Camera& cam = *demo.MainCamera;
  cam.LocalPosition = {0, 0.25f, lane_geometry::HeadPinZ - 1.5f};
  cam.FieldOfView = 30;
  cam.LookAt({0, 0.05f, lane_geometry::HeadPinZ});
  demo.Ball->SetActive(false);  // it stands in the way of this view
  Renderer& renderer = window->GetRenderer();
  // The mirror image of the head pin's belly, seen where it meets the lane.
  auto mirrored = cam.WorldToScreen({0, -0.114f, lane_geometry::HeadPinZ}, W, H);
  ASSERT_TRUE(mirrored.has_value());
  auto laneUnder = [&](const char* pinLook) {
    for (MeshRenderer* pin : demo.Pins) pin->Material = pinLook;
    Image image = RenderOffscreen(renderer, root);
    return PixelAt(image, mirrored->x, mirrored->y).Brightness();
  };
  int white = laneUnder("PinClassic"), black = laneUnder("Pit");
  EXPECT_GT(white, black + 12) << white << " " << black;
  renderer.Settings.Reflections = false;
  white = laneUnder("PinClassic");
  black = laneUnder("Pit");
  renderer.Settings.Reflections = true;
  EXPECT_LE(std::abs(white - black), 3) << white << " " << black;
}

// A hundred copies of one mesh in one look are one draw per pass, each copy at its own pose
// with its own tint, and a copy moved between frames is drawn where it now stands.
TEST_F(RendererWindowTest, CopiesOfAMeshDrawInOneCallPerPassEachAtItsPose) {
  GameObject root("Root");
  auto& camera = root.AddChild<Camera>("Camera");
  camera.LocalPosition = {0, 12, 0};
  camera.FieldOfView = 60;
  camera.LookAt({0, 0, 0}, {0, 0, 1});
  camera.IsMain = true;
  std::vector<MeshRenderer*> copies;
  for (int i = 0; i < 100; ++i) {
    auto& copy = root.AddChild<MeshRenderer>("Copy" + std::to_string(i), "Sphere", "Matte");
    copy.LocalPosition = {static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) - 4.5f};
    copy.LocalScale = {0.6f, 0.6f, 0.6f};
    copies.push_back(&copy);
  }
  copies[0]->Tint = {1, 0, 0};
  copies[1]->Tint = {0, 0, 1};
  Renderer& renderer = window->GetRenderer();
  Image image = RenderOffscreen(renderer, root);
  const int sphereTriangles = static_cast<int>(Engine::Instance().Meshes().Get("Sphere")->Indices.size() / 3);
  EXPECT_EQ(renderer.LastStats().DrawCalls, 2);  // the shadow map and the view
  EXPECT_EQ(renderer.LastStats().Triangles, 2 * 100 * sphereTriangles);
  auto at = [&](const Image& picture, const Vec3& world) {
    auto p = camera.WorldToScreen(world, W, H);
    EXPECT_TRUE(p.has_value());
    return p ? PixelAt(picture, p->x, p->y) : Rgb{};
  };
  Rgb red = at(image, copies[0]->LocalPosition), blue = at(image, copies[1]->LocalPosition),
      plain = at(image, copies[2]->LocalPosition);
  EXPECT_GT(red.R, red.B + 60);
  EXPECT_GT(blue.B, blue.R + 60);
  EXPECT_GT(plain.Brightness(), 120);
  EXPECT_LT(std::abs(plain.R - plain.B), 20);

  const Vec3 was = copies[55]->LocalPosition;
  copies[55]->LocalPosition = {5.5f, 0, 0.5f};  // off the grid, to the side
  copies[56]->SetActive(false);
  Image moved = RenderOffscreen(renderer, root);
  EXPECT_LT(at(moved, was).Brightness(), 60);
  EXPECT_GT(at(moved, copies[55]->LocalPosition).Brightness(), 120);
  EXPECT_LT(at(moved, copies[56]->LocalPosition).Brightness(), 60);
  EXPECT_EQ(renderer.LastStats().Triangles, 2 * 99 * sphereTriangles);
}

// A mesh's stand-in is drawn for the shadow map and the reflection always, and in the view
// only while the object covers fewer rows than its threshold.
TEST_F(RendererWindowTest, StandInDrawsInShadowsReflectionsAndWhereTheObjectIsSmall) {
  MeshLibrary& meshes = Engine::Instance().Meshes();
  meshes.Register("TestDetailed", [] { return MakeSphere(0.5f, 64, 40); });
  meshes.Register("TestPlain", [] { return MakeSphere(0.5f, 8, 6); });
  meshes.SetLowDetail("TestDetailed", "TestPlain", 60);
  MaterialDescription mirror = PlainMaterial({0.3f, 0.3f, 0.3f}, 0.05f, 0.9f);
  mirror.Reflectivity = 0.4f;
  Engine::Instance().Materials().Register("TestMirror", mirror);
  const int detailed = static_cast<int>(meshes.Get("TestDetailed")->Indices.size() / 3);
  const int plain = static_cast<int>(meshes.Get("TestPlain")->Indices.size() / 3);
  const int box = static_cast<int>(meshes.Get("Box")->Indices.size() / 3);

  GameObject root("Root");
  auto& floor = root.AddChild<MeshRenderer>("Floor", "Box", "TestMirror");
  floor.LocalPosition = {0, -0.05f, 0};
  floor.LocalScale = {20, 0.1f, 20};
  floor.CastShadows = false;
  auto& ball = root.AddChild<MeshRenderer>("Ball", "TestDetailed", "Matte");
  ball.LocalPosition = {0, 0.6f, 0};
  auto& camera = root.AddChild<Camera>("Camera");
  camera.FieldOfView = 40;
  camera.IsMain = true;
  Renderer& renderer = window->GetRenderer();
  struct Case {
    float Distance;
    int ViewTriangles;
  };
  // At 3 m the ball's bounds cover some 280 of the 360 rows; at 30 m some 29.
  for (const Case& c : {Case{3, detailed}, Case{30, plain}}) {
    camera.LocalPosition = {0, 1.0f, -c.Distance};
    camera.LookAt(ball.LocalPosition);
    RenderOffscreen(renderer, root);
    // The shadow map, the mirror's mask, the reflection, the mirror and the view.
    EXPECT_EQ(renderer.LastStats().DrawCalls, 5) << c.Distance;
    EXPECT_EQ(renderer.LastStats().Triangles, plain + box + plain + box + c.ViewTriangles) << c.Distance;
  }
}

TEST_F(RendererWindowTest, MissingMeshesAndMaterialsAreLoggedNotFatal) {
  GameObject root("Root");
  looks::Alley demo = looks::BuildAlley(root, GameLaneGeometry());
  root.AddChild<MeshRenderer>("Odd", "NoSuchMesh", "PinClassic");
  demo.Ball->Material = "NoSuchLook";
  LogCapture log;
  Image image = RenderOffscreen(window->GetRenderer(), root);
  EXPECT_TRUE(log.Contains("There is no mesh named \"NoSuchMesh\""));
  EXPECT_TRUE(log.Contains("There is no material named \"NoSuchLook\""));
  // The ball is still drawn (plain grey), not skipped.
  auto ball = demo.MainCamera->WorldToScreen(demo.Ball->WorldPosition(), W, H);
  ASSERT_TRUE(ball.has_value());
  Rgb c = PixelAt(image, ball->x, ball->y);
  EXPECT_LT(std::abs(c.R - c.B), 30);
  EXPECT_GT(c.Brightness(), 30);
}

TEST_F(RendererWindowTest, WithoutACameraOnlyTheBackgroundShows) {
  GameObject root("Root");
  root.AddChild<MeshRenderer>("Box", "Box", "PinClassic");
  Renderer& renderer = window->GetRenderer();
  renderer.Settings.Background = {1, 0, 0};
  Image image = RenderOffscreen(renderer, root, 64, 64);
  renderer.Settings.Background = RendererSettings{}.Background;
  Rgb c = PixelAt(image, 32, 32);
  EXPECT_GT(c.R, 250);
  EXPECT_LT(c.G, 5);
}

// The interface goes over the 3-D view: a plain rectangle in straight-alpha sRGB, and one
// with a material's picture.
TEST_F(RendererWindowTest, InterfaceRectanglesDrawOverTheView) {
  OffscreenTarget target;
  ASSERT_TRUE(target.Create(200, 100));
  GameObject root("Root");
  Renderer& renderer = window->GetRenderer();
  UiRenderer ui;
  ASSERT_TRUE(ui.Ok());
  std::vector<UiDrawItem> items(3);
  items[0].ScreenRect = {10, 10, 40, 30};
  items[0].Color = {1, 0, 0, 1};
  items[1].ScreenRect = {60, 10, 40, 30};
  items[1].Color = {0, 0, 1, 0.5f};
  items[2].ScreenRect = {110, 10, 80, 80};
  looks::EnsureAlleyLooks();
  items[2].TextureName = "CurtainWallForest";
  renderer.Overlay = [&](int w, int h) { ui.Draw(items, w, h); };
  renderer.Settings.Background = {0, 0, 0};
  renderer.Render({&root}, 200, 100, target.Framebuffer());
  renderer.Settings.Background = RendererSettings{}.Background;
  renderer.Overlay = nullptr;
  Image image = ReadPixelsTopRowFirst(200, 100, target.Framebuffer());
  Rgb red = PixelAt(image, 20, 20);
  EXPECT_GT(red.R, 250);
  EXPECT_LT(red.G, 5);
  Rgb half = PixelAt(image, 80, 20);
  EXPECT_NEAR(half.B, 128, 3);  // half of full blue over black, blended as the colours stand
  Rgb picture = PixelAt(image, 150, 80);
  EXPECT_GT(picture.G, picture.R);  // the forest is green at its foot
  EXPECT_LT(PixelAt(image, 20, 60).Brightness(), 3);  // outside every rectangle
}

// The window's own path: a scene drawn by the engine's loop, saved at the requested time, and
// the run ended; a path that cannot be written is reported and ends the run with code 1.
TEST_F(RendererWindowTest, RequestedScreenshotIsSavedAndEndsTheRun) {
  Engine& engine = Engine::Instance();
  engine.Reset();
  engine.RegisterScene("Alley", [](Scene& scene) { looks::BuildAlley(scene.Root(), GameLaneGeometry()); });
  engine.SetPlatform(window);
  engine.LoadScene("Alley");
  std::filesystem::path shot = TempPath("shot.png");
  window->RequestScreenshot(shot, 0.05);
  EXPECT_EQ(engine.Run(), 0);
  EXPECT_FALSE(window->IsScreenshotPending());
  std::ifstream in(shot, std::ios::binary);
  ASSERT_TRUE(in.good());
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  EXPECT_EQ(header[1], 'P');
  EXPECT_EQ(header[2], 'N');
  int pngWidth = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
  EXPECT_EQ(pngWidth, window->Width());
  std::filesystem::remove(shot);

  std::filesystem::path blocker = TempPath("blocker");
  std::ofstream(blocker) << "a file, not a folder";
  engine.Reset();
  engine.RegisterScene("Alley", [](Scene& scene) { looks::BuildAlley(scene.Root(), GameLaneGeometry()); });
  engine.SetPlatform(window);
  engine.LoadScene("Alley");
  LogCapture log;
  window->RequestScreenshot(blocker / "shot.png", 0);
  EXPECT_EQ(engine.Run(), 1);
  EXPECT_TRUE(log.Contains("Screenshot " + (blocker / "shot.png").string() + " failed"));
  std::filesystem::remove(blocker);
  engine.Reset();
}

// Resizing reaches the viewport and Input; the mouse's left button acts as the finger.
TEST_F(RendererWindowTest, ResizeAndMouseReachInput) {
  auto touchInput = std::make_unique<ScopedTouchInput>();
  SDL_SetWindowSize(window->Handle(), 800, 500);
  for (int i = 0; i < 20 && window->Width() != 800; ++i) {
    SDL_Delay(10);
    window->PollEvents();
  }
  EXPECT_EQ(window->Width(), 800);
  EXPECT_EQ(window->Height(), 500);
  EXPECT_EQ(Input::ScreenWidth(), 800);

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.windowID = SDL_GetWindowID(window->Handle());
  down.button.x = 120;
  down.button.y = 80;
  SDL_PushEvent(&down);
  window->PollEvents();
  auto touch = Input::FirstTouch();
  ASSERT_TRUE(touch.has_value());
  EXPECT_EQ(touch->Phase, TouchPhase::Began);
  EXPECT_NEAR(touch->Position.x, 120, 0.5f);
  EXPECT_NEAR(touch->Position.y, 80, 0.5f);
  touchInput.reset();  // forgets the touch: the engine's touch state before the test returns
  SDL_SetWindowSize(window->Handle(), 1280, 720);
  for (int i = 0; i < 20 && window->Width() != 1280; ++i) {
    SDL_Delay(10);
    window->PollEvents();
  }
}

// A window that loses focus stops the game's clock until it is back (as a phone pauses an app
// in the background); pointer events polled together under one SDL stamp get times of their own,
// in order and not after the poll, so each physics step can read the finger where it was.
TEST_F(RendererWindowTest, FocusStopsTheClockAndPolledPointerEventsCarryTheirTimes) {
  auto touchInput = std::make_unique<ScopedTouchInput>();
  auto push = [&](Uint32 type, Uint8 windowEvent, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) {
      e.window.event = windowEvent;
      e.window.windowID = SDL_GetWindowID(window->Handle());
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONUP ? SDL_RELEASED : SDL_PRESSED;
      e.button.windowID = SDL_GetWindowID(window->Handle());
      e.button.x = 100;
      e.button.y = y;
      if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = 100;
        e.motion.y = y;
      }
    }
    SDL_PushEvent(&e);
  };
  window->PollEvents();
  window->WaitForNextFrame(60);
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, 0);
  window->PollEvents();
  EXPECT_EQ(window->WaitForNextFrame(60), 0.0f) << "the clock ran on in the background";
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, 0);
  window->PollEvents();
  EXPECT_GT(window->WaitForNextFrame(60), 0.0f) << "the clock did not come back with the focus";

  push(SDL_MOUSEBUTTONDOWN, 0, 300);
  push(SDL_MOUSEMOTION, 0, 280);
  push(SDL_MOUSEMOTION, 0, 260);
  engine::Engine::Instance().RunFrame(0.05f);  // a slow frame's worth of the game's clock
  window->PollEvents();
  ASSERT_FALSE(Input::TouchTracks().empty());
  const auto& samples = Input::TouchTracks().back().Samples;
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_LT(samples[0].Time, samples[1].Time);
  EXPECT_LT(samples[1].Time, samples[2].Time);
  EXPECT_LE(samples[2].Time, engine::Engine::Instance().GetTime().RealTimeSinceStartup + 1e-9);
  EXPECT_NEAR(Input::TouchTracks().back().PositionAt((samples[0].Time + samples[1].Time) / 2).y, 290, 0.5f);
  push(SDL_MOUSEBUTTONUP, 0, 260);
  window->PollEvents();
  touchInput.reset();
}
