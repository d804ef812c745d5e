#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/camera.h"
#include "engine/render/framebuffer.h"
#include "engine/render/gl.h"
#include "engine/render/gpu_mesh.h"
#include "engine/render/light.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_program.h"
#include "engine/render/shaders.h"
#include "engine/render/texture.h"

namespace engine {

struct Renderer::CachedMesh {
  GpuMesh Gpu;
  unsigned Revision = 0;
  Vec3 BoundsMin, BoundsMax;
};

struct Renderer::MaterialState {
  MaterialDescription Description;
  Texture Picture;
  bool HasPicture = false;
  unsigned Revision = 0;
};

struct Renderer::DrawItem {
  const MeshRenderer* Source = nullptr;
  Mat4 Model;
  Mat4 NormalMatrix;
  CachedMesh* Mesh = nullptr;
  CachedMesh* PlainMesh = nullptr;  // the mesh's low-detail stand-in, else the mesh itself
  bool Small = false;               // covers few enough rows of the view for the stand-in
  MaterialState* Material = nullptr;
  Vec3 WorldMin, WorldMax;
};

// One instanced draw: the objects of a pass that share a mesh (and, outside the shadow pass,
// the material and its settings), their records at Frame::Instances[First, First + Count).
struct Renderer::Batch {
  CachedMesh* Mesh = nullptr;
  const DrawItem* Style = nullptr;  // the first of them, for the material's settings
  std::size_t First = 0;
  int Count = 0;
};

struct Renderer::Frame {
  std::vector<DrawItem> Items;
  std::vector<MeshInstance> Instances;
  std::vector<Camera*> Cameras;
  const Light* KeyLight = nullptr;
  Light DefaultLight;
  Mat4 ViewProjection;
  Vec3 CameraPosition;
  Mat4 LightViewProjection;
  bool ShadowsOn = false;
  float NormalOffset = 0;
  float MirrorY = 0;
};

namespace {

// Walks the active objects, keeping each one's world matrix (parents' scale included).
void Collect(GameObject& object, const Mat4& parentWorld, std::vector<std::pair<MeshRenderer*, Mat4>>& renderers,
             std::vector<Camera*>& cameras, const Light*& light) {
  if (!object.IsActiveSelf()) return;
  Mat4 world = parentWorld * Mat4::TRS(object.LocalPosition, object.LocalRotation, object.LocalScale);
  if (auto* r = dynamic_cast<MeshRenderer*>(&object)) {
    renderers.emplace_back(r, world);
  } else if (auto* c = dynamic_cast<Camera*>(&object)) {
    cameras.push_back(c);
  } else if (auto* l = dynamic_cast<const Light*>(&object)) {
    if (light == nullptr) light = l;
  }
  for (const auto& child : object.Children()) Collect(*child, world, renderers, cameras, light);
}

Camera* ChooseCamera(const std::vector<Camera*>& cameras) {
  for (Camera* c : cameras) {
    if (c->IsMain) return c;
  }
  return cameras.empty() ? nullptr : cameras.front();
}

void WorldBounds(const Mat4& model, const Vec3& lo, const Vec3& hi, Vec3& outMin, Vec3& outMax) {
  const float inf = std::numeric_limits<float>::max();
  outMin = {inf, inf, inf};
  outMax = {-inf, -inf, -inf};
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vec3 p = model.TransformPoint(corner);
    outMin = {std::min(outMin.x, p.x), std::min(outMin.y, p.y), std::min(outMin.z, p.z)};
    outMax = {std::max(outMax.x, p.x), std::max(outMax.y, p.y), std::max(outMax.z, p.z)};
  }
}

// A view looking along forward from the origin, in OpenGL's convention (rows right, up, -forward).
Mat4 LightView(const Vec3& forwardIn) {
  Vec3 f = forwardIn.Normalized();
  Vec3 up = std::fabs(f.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
  Vec3 r = Cross(up, f).Normalized();
  Vec3 u = Cross(f, r);
  Mat4 v;
  v.At(0, 0) = r.x; v.At(0, 1) = r.y; v.At(0, 2) = r.z;
  v.At(1, 0) = u.x; v.At(1, 1) = u.y; v.At(1, 2) = u.z;
  v.At(2, 0) = -f.x; v.At(2, 1) = -f.y; v.At(2, 2) = -f.z;
  return v;
}

// Everything the surface shader tells apart besides the mesh and the tint.
bool SameLook(const MeshRenderer& a, const MeshRenderer& b) {
  return a.TextureTilingU == b.TextureTilingU && a.TextureTilingV == b.TextureTilingV &&
         a.ReceiveShadows == b.ReceiveShadows;
}

MeshInstance InstanceOf(const Mat4& model, const Mat4& normalMatrix, const Vec3& tint) {
  MeshInstance instance{};
  for (int i = 0; i < 16; ++i) instance.Model[i] = model.m[static_cast<std::size_t>(i)];
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) instance.Normal[c * 3 + r] = normalMatrix.At(r, c);
  instance.Tint[0] = tint.x;
  instance.Tint[1] = tint.y;
  instance.Tint[2] = tint.z;
  return instance;
}

void LogOnce(const std::string& text) {
  static std::set<std::string> said;
  if (said.insert(text).second) LogError(text);
}

}  // namespace

Renderer::Renderer()
    : surface(std::make_unique<ShaderProgram>()), shadow(std::make_unique<ShaderProgram>()),
      final(std::make_unique<ShaderProgram>()), shadowMap(std::make_unique<ShadowMap>()),
      sceneTarget(std::make_unique<SceneTarget>()), whiteTexture(std::make_unique<Texture>()) {
  bool built = surface->Build("surface", shaders::SurfaceVertex, shaders::SurfaceFragment);
  built = shadow->Build("shadow", shaders::ShadowVertex, shaders::ShadowFragment) && built;
  built = final->Build("final", shaders::FinalVertex, shaders::FinalFragment) && built;
  Image white(1, 1);
  whiteTexture->Upload(white, true);
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &instanceBuffer);
  ok = built && gl::CheckErrors("setting up the renderer");
  if (!ok) LogError("The renderer could not start; the window will show only its background.");
}

Renderer::~Renderer() {
  if (emptyVao != 0) glDeleteVertexArrays(1, &emptyVao);
  if (instanceBuffer != 0) glDeleteBuffers(1, &instanceBuffer);
}

Camera* Renderer::FindCamera(const std::vector<GameObject*>& roots) {
  std::vector<std::pair<MeshRenderer*, Mat4>> renderers;
  std::vector<Camera*> cameras;
  const Light* light = nullptr;
  for (GameObject* root : roots) {
    if (root != nullptr) Collect(*root, Mat4{}, renderers, cameras, light);
  }
  return ChooseCamera(cameras);
}

Renderer::CachedMesh* Renderer::MeshFor(const std::string& name) {
  MeshLibrary& library = Engine::Instance().Meshes();
  unsigned revision = library.Revision(name);
  auto& slot = meshes[name];
  if (slot && slot->Revision == revision) return slot->Gpu.Empty() ? nullptr : slot.get();
  const MeshData* data = library.Get(name);
  if (data == nullptr) {
    LogOnce("There is no mesh named \"" + name + "\"; objects using it are not drawn.");
    meshes.erase(name);
    return nullptr;
  }
  if (!slot) slot = std::make_unique<CachedMesh>();
  slot->Gpu.Upload(*data);
  slot->Revision = revision;
  slot->BoundsMin = data->BoundsMin;
  slot->BoundsMax = data->BoundsMax;
  return slot->Gpu.Empty() ? nullptr : slot.get();
}

Renderer::MaterialState* Renderer::MaterialFor(const std::string& name) {
  MaterialLibrary& library = Engine::Instance().Materials();
  const MaterialDescription* description = library.Find(name);
  std::string key = name;
  if (description == nullptr) {
    LogOnce("There is no material named \"" + name + "\"; it is drawn plain grey.");
    key = "Matte";
    description = library.Find(key);
    if (description == nullptr) return nullptr;
  }
  unsigned revision = library.Revision(key);
  auto& slot = materials[key];
  if (slot && slot->Revision == revision) return slot.get();
  if (!slot) slot = std::make_unique<MaterialState>();
  slot->Description = *description;
  slot->Revision = revision;
  slot->HasPicture = false;
  slot->Picture.Release();
  if (description->MakeImage) {
    Image image = description->MakeImage();
    if (image.Empty()) {
      LogOnce("The picture of material \"" + key + "\" came out empty.");
    } else {
      slot->Picture.Upload(image, description->ImageIsColour);
      slot->HasPicture = true;
    }
  }
  return slot.get();
}

void Renderer::RenderScene(Scene* scene, int width, int height, unsigned target) {
  std::vector<GameObject*> roots;
  if (scene != nullptr) roots.push_back(&scene->Root());
  roots.push_back(&Engine::Instance().PersistentRoot());
  Render(roots, width, height, target);
}

void Renderer::Render(const std::vector<GameObject*>& roots, int width, int height, unsigned target) {
  stats = {};
  width = std::max(width, 1);
  height = std::max(height, 1);
  Frame frame;
  std::vector<std::pair<MeshRenderer*, Mat4>> renderers;
  for (GameObject* root : roots) {
    if (root != nullptr) Collect(*root, Mat4{}, renderers, frame.Cameras, frame.KeyLight);
  }
  Camera* camera = ChooseCamera(frame.Cameras);

  // Interface drawing may leave any state behind: start from a known one.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);

  const Vec3 bg = Settings.Background;
  if (!ok || camera == nullptr || !sceneTarget->Ensure(width, height, Settings.Samples)) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glClearColor(LinearToSrgb(bg.x), LinearToSrgb(bg.y), LinearToSrgb(bg.z), 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    frame.CameraPosition = camera->WorldPosition();
    // Rows of the view that one metre covers at one metre's distance.
    const float rowsPerMetre =
        static_cast<float>(height) / (2 * std::tan(std::clamp(camera->FieldOfView, 1.0f, 179.0f) * Pi / 360));
    const MeshLibrary& library = Engine::Instance().Meshes();
    for (auto& [source, model] : renderers) {
      DrawItem item;
      item.Source = source;
      item.Model = model;
      item.NormalMatrix = model.Inverse().Transposed();
      item.Mesh = MeshFor(source->Mesh);
      item.Material = MaterialFor(source->Material);
      if (item.Mesh == nullptr || item.Material == nullptr) continue;
      WorldBounds(model, item.Mesh->BoundsMin, item.Mesh->BoundsMax, item.WorldMin, item.WorldMax);
      item.PlainMesh = item.Mesh;
      if (const MeshLibrary::LowDetail* low = library.LowDetailOf(source->Mesh)) {
        if (CachedMesh* plain = MeshFor(low->Mesh)) {
          item.PlainMesh = plain;
          const float size = (item.WorldMax - item.WorldMin).Length();
          const float distance = (0.5f * (item.WorldMin + item.WorldMax) - frame.CameraPosition).Length();
          item.Small = size * rowsPerMetre < low->BelowRows * distance;
        }
      }
      frame.Items.push_back(item);
    }
    stats.Objects = static_cast<int>(frame.Items.size());
    if (frame.KeyLight == nullptr) frame.KeyLight = &frame.DefaultLight;
    frame.ViewProjection = camera->ProjectionMatrix(static_cast<float>(width) / height) * camera->ViewMatrix();

    std::vector<const DrawItem*> casters;
    const bool shadows = PlanShadows(frame, casters);

    std::vector<const DrawItem*> mirrors, solids, mirrored;
    for (const DrawItem& item : frame.Items) {
      (item.Material->Description.Reflectivity > 0 ? mirrors : solids).push_back(&item);
    }
    float mirrorY = -std::numeric_limits<float>::max();
    for (const DrawItem* m : mirrors) mirrorY = std::max(mirrorY, m->WorldMax.y);
    frame.MirrorY = mirrorY;
    if (Settings.Reflections && !mirrors.empty()) {
      for (const DrawItem* s : solids) {
        if (s->WorldMax.y > mirrorY + 0.002f) mirrored.push_back(s);
      }
    }
    // Shadows and reflections are soft and dim: the stand-ins serve there.
    const std::vector<Batch> shadowBatches = Group(frame, casters, Detail::Plain, false);
    const std::vector<Batch> mirrorBatches = Group(frame, mirrors, Detail::BySize, true);
    const std::vector<Batch> mirroredBatches = Group(frame, mirrored, Detail::Plain, true);
    const std::vector<Batch> solidBatches = Group(frame, solids, Detail::BySize, true);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.Instances.size() * sizeof(MeshInstance)),
                 frame.Instances.data(), GL_STREAM_DRAW);
    if (shadows) ShadowPass(frame, shadowBatches);

    sceneTarget->BindForDrawing();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes face outwards by (b-a)x(c-a); the view's flip of z turns that clockwise on screen.
    glFrontFace(GL_CW);
    glClearColor(bg.x, bg.y, bg.z, 1);
    glClearDepthf(1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    surface->Use();
    const Light& light = *frame.KeyLight;
    surface->Set("uAlbedo", 0);
    surface->Set("uShadowMap", 1);
    surface->Set("uToLight", (-light.Direction).Normalized());
    surface->Set("uLightColour", light.Colour * light.Intensity);
    surface->Set("uAmbientSky", light.AmbientSky);
    surface->Set("uAmbientGround", light.AmbientGround);
    surface->Set("uShadowStrength", light.ShadowStrength);
    surface->Set("uShadowsOn", frame.ShadowsOn ? 1 : 0);
    surface->Set("uLightViewProjection", frame.LightViewProjection);
    surface->Set("uShadowTexel", 1.0f / std::max(shadowMap->Size(), 1), 1.0f / std::max(shadowMap->Size(), 1));
    surface->Set("uNormalOffset", frame.NormalOffset);
    surface->Set("uViewProjection", frame.ViewProjection);
    surface->Set("uMirrorY", frame.MirrorY);
    surface->Set("uMirrorFade", Settings.ReflectionFade);
    surface->Set("uExposure", Settings.Exposure);
    surface->Set("uEnvironmentBase", Settings.EnvironmentBase);
    surface->Set("uCeilingLight", Settings.CeilingLight);
    surface->Set("uCeilingHeight", Settings.CeilingHeight);
    surface->Set("uStripSpacing", std::max(Settings.CeilingStripSpacing, 0.1f));
    surface->Set("uCeilingLitZ", Settings.CeilingLightsFromZ, Settings.CeilingLightsToZ);
    if (frame.ShadowsOn) shadowMap->BindTexture(1);

    if (!mirrored.empty()) {
      // Mark the mirror's pixels (and paint the room it reflects), then draw the reflected
      // objects upside down only there.
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 1, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      surface->Set("uCameraPosition", frame.CameraPosition);
      DrawBatches(mirrorBatches, shaders::MirrorMask);
      glClear(GL_DEPTH_BUFFER_BIT);
      glStencilFunc(GL_EQUAL, 1, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glFrontFace(GL_CCW);  // mirrored once more
      Vec3 c = frame.CameraPosition;
      surface->Set("uCameraPosition", Vec3{c.x, 2 * frame.MirrorY - c.y, c.z});
      DrawBatches(mirroredBatches, shaders::Mirrored);
      glFrontFace(GL_CW);
      glDisable(GL_STENCIL_TEST);
      glClear(GL_DEPTH_BUFFER_BIT);
    }

    surface->Set("uCameraPosition", frame.CameraPosition);
    // Mirrors first, while the buffer under them still holds their reflection; anything drawn
    // before them would leave its colour there instead (what lies below seen through the mirror).
    if (!mirrored.empty()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_ONE, GL_SRC_ALPHA, GL_ZERO, GL_ONE);
      DrawBatches(mirrorBatches, shaders::ReflectiveSurface);
      glDisable(GL_BLEND);
    } else {
      DrawBatches(mirrorBatches, shaders::Lit);
    }
    DrawBatches(solidBatches, shaders::Lit);
    glBindVertexArray(0);
    sceneTarget->Resolve();
    FinalPass(width, height, target);
  }

  if (Overlay) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Overlay(width, height);
    glDisable(GL_BLEND);
  }
  gl::CheckErrors("drawing a frame");
}

bool Renderer::PlanShadows(Frame& frame, std::vector<const DrawItem*>& casters) {
  frame.ShadowsOn = false;
  const Light& light = *frame.KeyLight;
  if (!Settings.Shadows || !light.CastShadows) return false;
  if (shadowMap->Size() != Settings.ShadowMapSize && !shadowMap->Create(std::max(Settings.ShadowMapSize, 64))) {
    return false;
  }

  Mat4 view = LightView(light.Direction);
  const float inf = std::numeric_limits<float>::max();
  Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  auto grow = [&view](const DrawItem& item, Vec3& a, Vec3& b) {
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{(i & 1) ? item.WorldMax.x : item.WorldMin.x, (i & 2) ? item.WorldMax.y : item.WorldMin.y,
                  (i & 4) ? item.WorldMax.z : item.WorldMin.z};
      Vec3 p = view.TransformPoint(corner);
      a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
      b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
    }
  };
  for (const DrawItem& item : frame.Items) {
    if (item.Source->CastShadows) {
      casters.push_back(&item);
      grow(item, lo, hi);
    }
  }
  if (casters.empty()) return false;
  // The depth range must also reach the surfaces the shadows fall on.
  for (const DrawItem& item : frame.Items) {
    if (!item.Source->ReceiveShadows) continue;
    Vec3 a{inf, inf, inf}, b{-inf, -inf, -inf};
    grow(item, a, b);
    if (b.x < lo.x || a.x > hi.x || b.y < lo.y || a.y > hi.y) continue;
    lo.z = std::min(lo.z, a.z);
    hi.z = std::max(hi.z, b.z);
  }
  const float margin = 0.05f;
  Mat4 projection = Mat4::Orthographic(lo.x - margin, hi.x + margin, lo.y - margin, hi.y + margin, -hi.z - 1.0f,
                                       -lo.z + 1.0f);
  frame.LightViewProjection = projection * view;
  float texel = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(shadowMap->Size());
  frame.NormalOffset = 1.5f * texel;
  return true;
}

void Renderer::ShadowPass(Frame& frame, const std::vector<Batch>& batches) {
  shadowMap->BindForWriting();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 4.0f);
  shadow->Use();
  shadow->Set("uLightViewProjection", frame.LightViewProjection);
  for (const Batch& batch : batches) Draw(batch);
  glDisable(GL_POLYGON_OFFSET_FILL);
  frame.ShadowsOn = true;
}

std::vector<Renderer::Batch> Renderer::Group(Frame& frame, const std::vector<const DrawItem*>& items, Detail detail,
                                             bool byLook) {
  std::vector<Batch> batches;
  std::vector<std::vector<const DrawItem*>> members;
  for (const DrawItem* item : items) {
    CachedMesh* mesh = detail == Detail::Plain || item->Small ? item->PlainMesh : item->Mesh;
    std::size_t i = 0;
    while (i < batches.size() &&
           !(batches[i].Mesh == mesh &&
             (!byLook || (batches[i].Style->Material == item->Material && SameLook(*batches[i].Style->Source, *item->Source))))) {
      ++i;
    }
    if (i == batches.size()) {
      batches.push_back({mesh, item, 0, 0});
      members.emplace_back();
    }
    members[i].push_back(item);
  }
  for (std::size_t i = 0; i < batches.size(); ++i) {
    batches[i].First = frame.Instances.size();
    batches[i].Count = static_cast<int>(members[i].size());
    for (const DrawItem* item : members[i]) {
      frame.Instances.push_back(InstanceOf(item->Model, item->NormalMatrix, item->Source->Tint));
    }
  }
  return batches;
}

void Renderer::Draw(const Batch& batch) {
  batch.Mesh->Gpu.DrawInstanced(instanceBuffer, batch.First * sizeof(MeshInstance), batch.Count);
  ++stats.DrawCalls;
  stats.Triangles += batch.Count * batch.Mesh->Gpu.TriangleCount();
}

void Renderer::DrawBatches(const std::vector<Batch>& batches, int pass) {
  surface->Set("uPass", pass);
  for (const Batch& batch : batches) {
    const DrawItem& item = *batch.Style;
    const MaterialDescription& m = item.Material->Description;
    surface->Set("uTiling", item.Source->TextureTilingU, item.Source->TextureTilingV);
    surface->Set("uColour", m.Colour);
    surface->Set("uSpecular", m.Specular);
    surface->Set("uGlossiness", m.Glossiness);
    surface->Set("uMetalness", m.Metalness);
    surface->Set("uEmission", m.Emission);
    surface->Set("uReflectivity", m.Reflectivity);
    surface->Set("uReceiveShadows", item.Source->ReceiveShadows ? 1 : 0);
    (item.Material->HasPicture ? item.Material->Picture : *whiteTexture).Bind(0);
    Draw(batch);
  }
}

void Renderer::FinalPass(int width, int height, unsigned target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  final->Use();
  final->Set("uScene", 0);
  sceneTarget->BindResolvedTexture(0);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace engine
