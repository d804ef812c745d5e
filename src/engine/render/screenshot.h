// Reading back what was drawn, and saving it as a PNG.
#pragma once
#include <filesystem>

#include "engine/render/image.h"

namespace engine {

// The pixels of a framebuffer (0: the window), top row first as pictures are stored. Needs a
// current context.
Image ReadPixelsTopRowFirst(int width, int height, unsigned framebuffer = 0);
// Writes the image as a PNG; false (with a log line naming the path) when it cannot.
[[nodiscard]] bool SavePng(const Image& image, const std::filesystem::path& path);
// Saves what the framebuffer shows.
[[nodiscard]] bool SaveScreenshot(const std::filesystem::path& path, int width, int height, unsigned framebuffer = 0);

}  // namespace engine
