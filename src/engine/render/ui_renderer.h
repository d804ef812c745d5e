// Draws the interface's draw list over the finished 3-D view: rectangles (plain or with a
// material's picture) and texts (glyph quads over a font atlas), in list order.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct UiDrawItem;
class ShaderProgram;
class Texture;

class UiRenderer {
public:
  // Needs a current context.
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Ok() const { return ok; }
  // Draws into the bound framebuffer of the given size (pixels, y down in the items).
  void Draw(const std::vector<UiDrawItem>& items, int width, int height);
  int LastDrawCalls() const { return drawCalls; }

private:
  struct Vertex {
    float X, Y, U, V, R, G, B, A;
  };
  // 0: plain colour, 1: a colour picture, 2: a font atlas's coverage.
  void Flush(int mode, unsigned texture, int width, int height);
  unsigned AtlasTexture(const UiDrawItem& item);
  unsigned PictureTexture(const std::string& name);

  bool ok = false;
  std::unique_ptr<ShaderProgram> program;
  unsigned vao = 0, vbo = 0;
  std::vector<Vertex> vertices;
  struct AtlasEntry {
    unsigned Texture = 0;
    const void* Source = nullptr;
  };
  std::map<std::uint64_t, AtlasEntry> atlases;
  std::map<std::string, std::unique_ptr<Texture>> pictures;
  int drawCalls = 0;
};

}  // namespace engine
