#include "engine/render/ui_renderer.h"

#include <set>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/gl.h"
#include "engine/render/material_library.h"
#include "engine/render/shader_program.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

namespace {

const char* const UiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const UiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColour;
vec3 EncodeSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
  vec4 c = vColour;
  if (uMode == 1) {
    // Pictures are sRGB textures and read back linear; the window takes encoded colours.
    vec4 t = texture(uTexture, vUv);
    c *= vec4(EncodeSrgb(t.rgb), t.a);
  } else if (uMode == 2) {
    c.a *= texture(uTexture, vUv).r;
  }
  fragColour = c;
}
)";

void LogOnce(const std::string& text) {
  static std::set<std::string> said;
  if (said.insert(text).second) LogError(text);
}

}  // namespace

UiRenderer::UiRenderer() : program(std::make_unique<ShaderProgram>()) {
  ok = program->Build("interface", UiVertex, UiFragment);
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  for (auto& [id, atlas] : atlases) glDeleteTextures(1, &atlas.Texture);
  if (vbo != 0) glDeleteBuffers(1, &vbo);
  if (vao != 0) glDeleteVertexArrays(1, &vao);
}

unsigned UiRenderer::AtlasTexture(const UiDrawItem& item) {
  const FontAtlas& atlas = *item.Atlas;
  if (atlas.Width <= 0 || atlas.Height <= 0 ||
      atlas.Pixels.size() < static_cast<std::size_t>(atlas.Width) * atlas.Height) {
    return 0;
  }
  AtlasEntry& entry = atlases[atlas.Id];
  if (entry.Texture != 0 && entry.Source == &atlas) return entry.Texture;
  if (entry.Texture == 0) glGenTextures(1, &entry.Texture);
  entry.Source = &atlas;
  glBindTexture(GL_TEXTURE_2D, entry.Texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width, atlas.Height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.Pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return entry.Texture;
}

unsigned UiRenderer::PictureTexture(const std::string& name) {
  auto it = pictures.find(name);
  if (it != pictures.end()) return it->second ? it->second->Id() : 0;
  auto& slot = pictures[name];
  const MaterialDescription* material = Engine::Instance().Materials().Find(name);
  if (material == nullptr || !material->MakeImage) {
    LogOnce("There is no picture named \"" + name + "\"; the interface draws its colour only.");
    return 0;
  }
  Image image = material->MakeImage();
  if (image.Empty()) return 0;
  slot = std::make_unique<Texture>();
  slot->Upload(image, material->ImageIsColour, false);
  return slot->Id();
}

void UiRenderer::Flush(int mode, unsigned texture, int width, int height) {
  if (vertices.empty()) return;
  program->Use();
  program->Set("uScreen", static_cast<float>(width), static_cast<float>(height));
  program->Set("uTexture", 0);
  program->Set("uMode", mode);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  ++drawCalls;
  vertices.clear();
}

void UiRenderer::Draw(const std::vector<UiDrawItem>& items, int width, int height) {
  drawCalls = 0;
  if (!ok || items.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  int mode = -1;
  unsigned texture = 0;
  auto quad = [this](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c) {
    Vertex a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
    Vertex d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
    vertices.insert(vertices.end(), {a, b, d, a, d, e});
  };
  for (const UiDrawItem& item : items) {
    int itemMode = 0;
    unsigned itemTexture = 0;
    if (item.Kind == UiDrawKind::Text) {
      if (!item.Atlas) continue;
      itemTexture = AtlasTexture(item);
      if (itemTexture == 0) continue;
      itemMode = 2;
    } else if (!item.TextureName.empty()) {
      itemTexture = PictureTexture(item.TextureName);
      itemMode = itemTexture != 0 ? 1 : 0;
    }
    if (itemMode != mode || itemTexture != texture) {
      Flush(mode, texture, width, height);
      mode = itemMode;
      texture = itemTexture;
    }
    if (item.Kind == UiDrawKind::Text) {
      const auto& g = item.GlyphVertices;
      for (std::size_t i = 0; i + 3 < g.size(); i += 4) {
        // Four per glyph: top-left, top-right, bottom-right, bottom-left.
        const Color& c = item.Color;
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
          v[k] = {g[i + k].Position.x, g[i + k].Position.y, g[i + k].Uv.x, g[i + k].Uv.y, c.r, c.g, c.b, c.a};
        }
        vertices.insert(vertices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
      }
    } else {
      const UiRect& r = item.ScreenRect;
      quad(r.X, r.Y, r.Right(), r.Bottom(), 0, 0, 1, 1, item.Color);
    }
  }
  Flush(mode, texture, width, height);
  glDisable(GL_BLEND);
}

}  // namespace engine
