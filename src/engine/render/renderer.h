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
  struct Batch;
  // Which mesh an object is drawn with: its low-detail stand-in always, or only where it is small.
  enum class Detail { Plain, BySize };
  CachedMesh* MeshFor(const std::string& name);
  MaterialState* MaterialFor(const std::string& name);
  // The light's view of the shadow casters; false when no shadows are drawn this frame.
  bool PlanShadows(Frame& frame, std::vector<const DrawItem*>& casters);
  void ShadowPass(Frame& frame, const std::vector<Batch>& batches);
  // One batch per mesh (and per material and its settings when byLook) in the order of first
  // appearance, each object's record added to the frame's instances.
  std::vector<Batch> Group(Frame& frame, const std::vector<const DrawItem*>& items, Detail detail, bool byLook);
  void DrawBatches(const std::vector<Batch>& batches, int pass);
  void Draw(const Batch& batch);
  void FinalPass(int width, int height, unsigned target);

  bool ok = false;
  std::unique_ptr<ShaderProgram> surface, shadow, final;
  std::unique_ptr<ShadowMap> shadowMap;
  std::unique_ptr<SceneTarget> sceneTarget;
  std::unique_ptr<Texture> whiteTexture;
  unsigned emptyVao = 0;
  unsigned instanceBuffer = 0;  // this frame's MeshInstance records, every pass's batches in a row
  std::map<std::string, std::unique_ptr<CachedMesh>> meshes;
  std::map<std::string, std::unique_ptr<MaterialState>> materials;
  RenderStats stats;
};

}  // namespace engine
