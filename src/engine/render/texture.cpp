#include "engine/render/texture.h"

#include <algorithm>
#include <utility>

#include "engine/render/gl.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace engine {

Texture::~Texture() { Release(); }

Texture::Texture(Texture&& o) noexcept : id(std::exchange(o.id, 0)) {}

Texture& Texture::operator=(Texture&& o) noexcept {
  if (this != &o) {
    Release();
    id = std::exchange(o.id, 0);
  }
  return *this;
}

void Texture::Release() {
  if (id != 0) glDeleteTextures(1, &id);
  id = 0;
}

void Texture::Upload(const Image& image, bool isColour, bool repeat) {
  Release();
  if (image.Empty()) return;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, isColour ? GL_SRGB8_ALPHA8 : GL_RGBA8, image.Width, image.Height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.Pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Floors are seen almost edge-on: without anisotropic filtering their detail blurs to mush.
  static const bool anisotropic = gl::HasExtension("GL_EXT_texture_filter_anisotropic");
  if (anisotropic) {
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(most, 8.0f));
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Texture::Bind(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, id);
}

}  // namespace engine
