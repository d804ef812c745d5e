// The OpenGL ES 3.0 headers, for the renderer's own .cpp files only: headers that game code
// includes never pull GL in, so objects can be built without a context.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <string>

namespace engine::gl {

// Logs any pending GL errors with the place they were noticed; true when there were none.
bool CheckErrors(const char* where);
bool HasExtension(const char* name);

}  // namespace engine::gl
