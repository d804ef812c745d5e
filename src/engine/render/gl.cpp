#include "engine/render/gl.h"

#include <cstdio>
#include <cstring>

#include "engine/log.h"

namespace engine::gl {

bool CheckErrors(const char* where) {
  bool clean = true;
  for (int i = 0; i < 8; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    clean = false;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", e);
    LogError(std::string("OpenGL error ") + code + " in " + where + ".");
  }
  return clean;
}

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (ext != nullptr && std::strcmp(ext, name) == 0) return true;
  }
  return false;
}

}  // namespace engine::gl
