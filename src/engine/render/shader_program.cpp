#include "engine/render/shader_program.h"

#include <sstream>
#include <vector>

#include "engine/log.h"
#include "engine/render/gl.h"

namespace engine {

namespace {

std::string NumberedLines(const std::string& source) {
  std::istringstream in(source);
  std::ostringstream out;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) out << n << ": " << line << "\n";
  return out.str();
}

GLuint Compile(GLenum stage, const std::string& source, const std::string& name) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    LogError("The " + std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of \"" + name +
             "\" does not compile:\n" + log.data() + "\n" + NumberedLines(source));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program != 0) glDeleteProgram(program);
}

bool ShaderProgram::Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
  programName = name;
  locations.clear();
  if (program != 0) {
    glDeleteProgram(program);
    program = 0;
  }
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glBindAttribLocation(p, 0, "aPosition");
  glBindAttribLocation(p, 1, "aNormal");
  glBindAttribLocation(p, 2, "aUv");
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
    LogError("The shader program \"" + name + "\" does not link:\n" + log.data());
    glDeleteProgram(p);
    return false;
  }
  program = p;
  return true;
}

void ShaderProgram::Use() const { glUseProgram(program); }

int ShaderProgram::Location(const char* uniform) {
  auto it = locations.find(uniform);
  if (it != locations.end()) return it->second;
  int location = glGetUniformLocation(program, uniform);
  locations.emplace(uniform, location);
  return location;
}

void ShaderProgram::Set(const char* u, int v) { glUniform1i(Location(u), v); }
void ShaderProgram::Set(const char* u, float v) { glUniform1f(Location(u), v); }
void ShaderProgram::Set(const char* u, float x, float y) { glUniform2f(Location(u), x, y); }
void ShaderProgram::Set(const char* u, const Vec3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
void ShaderProgram::Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, m.Data()); }

void ShaderProgram::SetMat3(const char* u, const Mat4& m) {
  float n[9];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) n[c * 3 + r] = m.At(r, c);
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, n);
}

}  // namespace engine
