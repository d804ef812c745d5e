// A window (on a private Xvfb when there is no display) shared by the tests of one program, and
// the alley laid out with the game's own lane dimensions.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "looks/alley.h"
#include "engine/render/image.h"
#include "engine/window/sdl_window.h"
#include "engine/window/virtual_display.h"

namespace render_test {

class WindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static engine::SdlWindow* window;
  static std::unique_ptr<engine::VirtualDisplay> display;
};

// The alley with the regulation alley of lane_geometry, for a rack of pinCount pins.
looks::AlleyGeometry GameLaneGeometry(int pinCount = 10);

// Pixel (x, y from the top-left) of an image, as 0-255 sRGB.
struct Rgb {
  int R = 0, G = 0, B = 0;
  int Brightness() const { return (R * 2126 + G * 7152 + B * 722) / 10000; }
};
Rgb PixelAt(const engine::Image& image, float x, float y);

}  // namespace render_test
