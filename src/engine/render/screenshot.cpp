#include "engine/render/screenshot.h"

#include <cstring>
#include <system_error>

#include "engine/log.h"
#include "engine/render/gl.h"

// The library's own code trips our warnings; it is not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace engine {

Image ReadPixelsTopRowFirst(int width, int height, unsigned framebuffer) {
  Image image(width, height);
  if (image.Empty()) return image;
  std::vector<std::uint8_t> rows(image.Pixels.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL counts rows from the bottom.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(&image.Pixels[static_cast<std::size_t>(y) * stride],
                &rows[static_cast<std::size_t>(height - 1 - y) * stride], stride);
  }
  for (std::size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
  return image;
}

bool SavePng(const Image& image, const std::filesystem::path& path) {
  if (image.Empty()) {
    LogError("Screenshot " + path.string() + " failed: there is nothing to save.");
    return false;
  }
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  int written = stbi_write_png(path.string().c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4);
  if (written == 0) {
    LogError("Screenshot " + path.string() + " failed: the file cannot be written.");
    return false;
  }
  LogInfo("Screenshot saved to " + path.string() + ".");
  return true;
}

bool SaveScreenshot(const std::filesystem::path& path, int width, int height, unsigned framebuffer) {
  return SavePng(ReadPixelsTopRowFirst(width, height, framebuffer), path);
}

}  // namespace engine
