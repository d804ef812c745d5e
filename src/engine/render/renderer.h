// Draws the active MeshRenderers of object trees from their camera with OpenGL ES 3.0: a shadow
// map from the key light, the glossy floor's reflection, linear lighting with a filmic curve,
// 4x multisampling and sRGB output. Construct it only with a current GL context.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Scene;
class Camera;
class Texture;
class ShaderProgram;
class ShadowMap;
class SceneTarget;

struct RendererSettings {
  int Samples = 4;             // multisampling of the 3-D view (0: none)
  int ShadowMapSize = 2048;
  bool Shadows = true;
  bool Reflections = true;
  float Exposure = 0.85f;
  Vec3 Background{0.010f, 0.010f, 0.014f};   // linear, behind everything
  // The room that glossy surfaces mirror: a dim backdrop with rows of ceiling lights.
  Vec3 EnvironmentBase{0.035f, 0.033f, 0.04f};
  Vec3 CeilingLight{0.9f, 0.85f, 0.78f};
  float CeilingHeight = 3.2f;
  float CeilingStripSpacing = 2.4f;
  float CeilingLightsFromZ = -8.0f;  // the lit stretch of ceiling (none over the pinsetter)
  float CeilingLightsToZ = 16.5f;
  float ReflectionFade = 4.0f;  // per metre of height above the mirror
};

struct RenderStats {
  int DrawCalls = 0;
  int Triangles = 0;
  int Objects = 0;
};

class Renderer {
public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the shaders did not build (the reason was logged); Render then only clears.
  bool Ok() const { return ok; }

  // Draws the active objects under these roots into framebuffer target (0: the window) of the
  // given size, from the main camera (else the first active camera found).
  void Render(const std::vector<GameObject*>& roots, int width, int height, unsigned target = 0);
  // The active scene and the objects kept across scenes.
  void RenderScene(Scene* scene, int width, int height, unsigned target = 0);

  // Drawn over the finished view in the target framebuffer, in pixels, with alpha blending on
  // and sRGB-encoded colours (interface widgets).
  std::function<void(int width, int height)> Overlay;

  RendererSettings Settings;
  const RenderStats& LastStats() const { return stats; }

  // The camera Render would draw from, or null.
  static Camera* FindCamera(const std::vector<GameObject*>& roots);

private:
  struct DrawItem;
  struct MaterialState;
  struct CachedMesh;
  struct Frame;
  CachedMesh* MeshFor(const std::string& name);
  MaterialState* MaterialFor(const std::string& name);
  void ShadowPass(Frame& frame);
  void DrawItems(Frame& frame, const std::vector<const DrawItem*>& items, int pass);
  void FinalPass(int width, int height, unsigned target);

  bool ok = false;
  std::unique_ptr<ShaderProgram> surface, shadow, final;
  std::unique_ptr<ShadowMap> shadowMap;
  std::unique_ptr<SceneTarget> sceneTarget;
  std::unique_ptr<Texture> whiteTexture;
  unsigned emptyVao = 0;
  std::map<std::string, std::unique_ptr<CachedMesh>> meshes;
  std::map<std::string, std::unique_ptr<MaterialState>> materials;
  RenderStats stats;
};

}  // namespace engine
