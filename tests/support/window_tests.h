// What every window test shares: a missing display skips the test on a developer's machine but
// fails it in CI, where scripts/install-deps brings Xvfb; and pictures saved for people to look
// at (with SIXTYFEET_SCREENSHOT_DIR set) must come out as real pictures, not empty files.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/render/image.h"
#include "engine/render/screenshot.h"
#include "engine/window/sdl_window.h"

namespace test_support {

// CI sets CI=true.
inline bool IsContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0' && std::strcmp(ci, "false") != 0 && std::strcmp(ci, "0") != 0;
}

// The folder pictures are saved to, or empty when nobody asked for pictures.
inline std::filesystem::path ScreenshotFolder() {
  const char* folder = std::getenv("SIXTYFEET_SCREENSHOT_DIR");
  return folder == nullptr ? std::filesystem::path() : std::filesystem::path(folder);
}

// Saves the picture and checks that something was drawn (not one flat colour) and written.
inline void ExpectPictureSaved(const engine::Image& image, const std::filesystem::path& path) {
  ASSERT_FALSE(image.Empty()) << path;
  const auto& p = image.Pixels;
  bool drawn = false;
  for (std::size_t i = 4; i + 3 < p.size() && !drawn; i += 4) drawn = !std::equal(p.begin(), p.begin() + 3, p.begin() + i);
  EXPECT_TRUE(drawn) << path << " came out as one flat colour";
  ASSERT_TRUE(engine::SavePng(image, path)) << path;
  std::error_code error;
  EXPECT_GT(std::filesystem::file_size(path, error), 0u) << path;
}

// A window size a test runs at, and its name in test and picture names ("1280x720").
struct WindowSize {
  int Width, Height;
};
inline std::string WindowSizeName(const WindowSize& s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }

}  // namespace test_support

// In SetUp: skips, or in CI fails, when no display can be had.
#define SIXTYFEET_REQUIRE_DISPLAY()                                                              \
  do {                                                                                           \
    if (!engine::HasDisplay()) {                                                                 \
      if (test_support::IsContinuousIntegration()) FAIL() << "no display and no Xvfb in CI";     \
      GTEST_SKIP() << "no display and no Xvfb";                                                  \
    }                                                                                            \
  } while (false)
