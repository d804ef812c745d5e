// A 2-D texture on the GPU, made from an Image: RGBA8, sRGB for colour pictures (so sampling
// returns linear light), mipmapped and filtered for surfaces seen at a grazing angle.
#pragma once
#include "engine/render/image.h"

namespace engine {

class Texture {
public:
  Texture() = default;
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;

  // Needs a current context. Colour pictures are stored as sRGB; data as plain RGBA8.
  void Upload(const Image& image, bool isColour, bool repeat = true);
  void Bind(int unit) const;
  unsigned Id() const { return id; }
  void Release();

private:
  unsigned id = 0;
};

}  // namespace engine
