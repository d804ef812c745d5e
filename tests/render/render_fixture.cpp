#include "scenes/bowling_scene_builder.h"
#include "render_fixture.h"

#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"
#include "support/graphics_driver_quirks.h"
#include "support/window_tests.h"

namespace render_test {

using test_support::DriverAllocationsIgnored;
using test_support::KeepGraphicsDriverLoaded;

engine::SdlWindow* WindowTest::window = nullptr;
std::unique_ptr<engine::VirtualDisplay> WindowTest::display;

void WindowTest::SetUpTestSuite() {
  display = engine::VirtualDisplay::StartIfNeeded();
  if (!engine::HasDisplay()) return;
  engine::WindowOptions options;
  options.Hidden = true;
  options.VSync = false;
  DriverAllocationsIgnored quiet;
  window = new engine::SdlWindow("Sixty Feet test", options);
  KeepGraphicsDriverLoaded();
}

void WindowTest::TearDownTestSuite() {
  DriverAllocationsIgnored quiet;
  delete window;
  window = nullptr;
  display.reset();
}

void WindowTest::SetUp() {
  SIXTYFEET_REQUIRE_DISPLAY();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Ok()) << "the window or its GL ES 3.0 context did not open";
}

looks::AlleyGeometry GameLaneGeometry(int pinCount) {
  namespace lg = lane_geometry;
  float rackScale = pinCount > 10 ? lg::HundredPinRackScale : 1.0f;
  lg::AlleyDimensions alley = lg::AlleyFor(pinCount, rackScale);
  looks::AlleyGeometry g = VisibleAlleyFor(alley);
  g.BallPosition = {0.12f, lg::BallRadius, 14.5f};
  g.PinSpots = ComputePinPositions(pinCount, {0, 0, lg::HeadPinZ}, rackScale);
  g.NeighbourLanes = pinCount <= 10;
  return g;
}

Rgb PixelAt(const engine::Image& image, float x, float y) {
  int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
  if (px < 0 || py < 0 || px >= image.Width || py >= image.Height) return {};
  const std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(py) * image.Width + px) * 4];
  return {p[0], p[1], p[2]};
}

}  // namespace render_test
