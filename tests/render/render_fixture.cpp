#include "scenes/bowling_scene_builder.h"
#include "render_fixture.h"

#include <dlfcn.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define SIXTYFEET_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define SIXTYFEET_LSAN 1
#endif
#endif

#include "lane/lane_geometry.h"
#include "lane/pin_rack_layout.h"

namespace render_test {

namespace {
// Opening and closing the window loads and unloads the GL driver; what it keeps is not ours.
struct DriverAllocationsIgnored {
  DriverAllocationsIgnored() {
#ifdef SIXTYFEET_LSAN
    __lsan_disable();
#endif
  }
  ~DriverAllocationsIgnored() {
#ifdef SIXTYFEET_LSAN
    __lsan_enable();
#endif
  }
};

// The driver's caches are reported at exit; pinning the driver in memory keeps its name on
// those reports, so the suppressions in leak_suppressions.cpp can match them.
void KeepGraphicsDriverLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  std::set<std::string> pinned;
  while (std::getline(maps, line)) {
    std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.find("_dri.so") == std::string::npos && path.find("libgallium") == std::string::npos) continue;
    if (pinned.insert(path).second) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}
}  // namespace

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
  if (!engine::HasDisplay()) GTEST_SKIP() << "no display and no Xvfb";
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->Ok()) << "the window or its GL ES 3.0 context did not open";
}

engine::DemoLaneGeometry GameLaneGeometry(int pinCount) {
  namespace lg = lane_geometry;
  float rackScale = pinCount > 10 ? lg::HundredPinRackScale : 1.0f;
  lg::AlleyDimensions alley = lg::AlleyFor(pinCount, rackScale);
  engine::DemoLaneGeometry g = VisibleAlleyFor(alley);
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
