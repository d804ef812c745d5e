// A linked GLSL ES 3.00 program. Compile and link failures are logged with the driver's own
// message and the numbered source lines round the fault.
#pragma once
#include <string>
#include <unordered_map>

#include "engine/render/mat4.h"

namespace engine {

class ShaderProgram {
public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Needs a current context. False (with the reason logged) when it does not compile or link.
  [[nodiscard]] bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
  bool Ok() const { return program != 0; }
  void Use() const;

  int Location(const char* uniform);
  void Set(const char* uniform, int value);
  void Set(const char* uniform, float value);
  void Set(const char* uniform, float x, float y);
  void Set(const char* uniform, const Vec3& value);
  void Set(const char* uniform, const Mat4& value);
  // The upper-left 3x3 of the matrix (normal transforms).
  void SetMat3(const char* uniform, const Mat4& value);

private:
  unsigned program = 0;
  std::string programName;
  std::unordered_map<std::string, int> locations;
};

}  // namespace engine
