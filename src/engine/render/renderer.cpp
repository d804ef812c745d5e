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
  MaterialState* Material = nullptr;
  Vec3 WorldMin, WorldMax;
};

struct Renderer::Frame {
  std::vector<DrawItem> Items;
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
  ok = built && gl::CheckErrors("setting up the renderer");
  if (!ok) LogError("The renderer could not start; the window will show only its background.");
}

Renderer::~Renderer() {
  if (emptyVao != 0) glDeleteVertexArrays(1, &emptyVao);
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
    for (auto& [source, model] : renderers) {
      DrawItem item;
      item.Source = source;
      item.Model = model;
      item.NormalMatrix = model.Inverse().Transposed();
      item.Mesh = MeshFor(source->Mesh);
      item.Material = MaterialFor(source->Material);
      if (item.Mesh == nullptr || item.Material == nullptr) continue;
      WorldBounds(model, item.Mesh->BoundsMin, item.Mesh->BoundsMax, item.WorldMin, item.WorldMax);
      frame.Items.push_back(item);
    }
    stats.Objects = static_cast<int>(frame.Items.size());
    if (frame.KeyLight == nullptr) frame.KeyLight = &frame.DefaultLight;
    frame.CameraPosition = camera->WorldPosition();
    frame.ViewProjection = camera->ProjectionMatrix(static_cast<float>(width) / height) * camera->ViewMatrix();

    ShadowPass(frame);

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
      DrawItems(frame, mirrors, shaders::MirrorMask);
      glClear(GL_DEPTH_BUFFER_BIT);
      glStencilFunc(GL_EQUAL, 1, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glFrontFace(GL_CCW);  // mirrored once more
      Vec3 c = frame.CameraPosition;
      surface->Set("uCameraPosition", Vec3{c.x, 2 * frame.MirrorY - c.y, c.z});
      DrawItems(frame, mirrored, shaders::Mirrored);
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
      DrawItems(frame, mirrors, shaders::ReflectiveSurface);
      glDisable(GL_BLEND);
    } else {
      DrawItems(frame, mirrors, shaders::Lit);
    }
    DrawItems(frame, solids, shaders::Lit);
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

void Renderer::ShadowPass(Frame& frame) {
  frame.ShadowsOn = false;
  const Light& light = *frame.KeyLight;
  if (!Settings.Shadows || !light.CastShadows) return;
  if (shadowMap->Size() != Settings.ShadowMapSize && !shadowMap->Create(std::max(Settings.ShadowMapSize, 64))) return;

  Mat4 view = LightView(light.Direction);
  const float inf = std::numeric_limits<float>::max();
  Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
  std::vector<const DrawItem*> casters;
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
  if (casters.empty()) return;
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

  shadowMap->BindForWriting();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 4.0f);
  shadow->Use();
  for (const DrawItem* item : casters) {
    shadow->Set("uLightModelViewProjection", frame.LightViewProjection * item->Model);
    item->Mesh->Gpu.Draw();
    ++stats.DrawCalls;
    stats.Triangles += item->Mesh->Gpu.TriangleCount();
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  frame.ShadowsOn = true;
}

void Renderer::DrawItems(Frame&, const std::vector<const DrawItem*>& items, int pass) {
  surface->Set("uPass", pass);
  for (const DrawItem* item : items) {
    const MaterialDescription& m = item->Material->Description;
    surface->Set("uModel", item->Model);
    surface->SetMat3("uNormalMatrix", item->NormalMatrix);
    surface->Set("uTiling", item->Source->TextureTilingU, item->Source->TextureTilingV);
    const Vec3& tint = item->Source->Tint;
    surface->Set("uColour", Vec3{m.Colour.x * tint.x, m.Colour.y * tint.y, m.Colour.z * tint.z});
    surface->Set("uSpecular", m.Specular);
    surface->Set("uGlossiness", m.Glossiness);
    surface->Set("uMetalness", m.Metalness);
    surface->Set("uEmission", m.Emission);
    surface->Set("uReflectivity", m.Reflectivity);
    surface->Set("uReceiveShadows", item->Source->ReceiveShadows ? 1 : 0);
    (item->Material->HasPicture ? item->Material->Picture : *whiteTexture).Bind(0);
    item->Mesh->Gpu.Draw();
    ++stats.DrawCalls;
    stats.Triangles += item->Mesh->Gpu.TriangleCount();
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
