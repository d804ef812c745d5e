// Framebuffers of the renderer: the shadow map, the anti-aliased scene target and a plain
// offscreen colour target (tests, benchmarks, screenshots of any size).
#pragma once

namespace engine {

// A depth texture the key light renders into; sampled with depth comparison.
class ShadowMap {
public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  [[nodiscard]] bool Create(int size);
  void BindForWriting() const;
  void BindTexture(int unit) const;
  int Size() const { return size; }

private:
  void Release();
  unsigned fbo = 0, depthTexture = 0;
  int size = 0;
};

// Where the 3-D view is drawn: multisampled sRGB colour with depth and stencil, resolved into an
// sRGB texture that the final pass reads. With zero samples it draws into the texture directly.
class SceneTarget {
public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Makes or remakes the buffers when the size or sample count changed.
  [[nodiscard]] bool Ensure(int width, int height, int samples);
  void BindForDrawing() const;
  void Resolve() const;
  void BindResolvedTexture(int unit) const;
  int Samples() const { return samples; }

private:
  void Release();
  unsigned drawFbo = 0, colourBuffer = 0, depthStencilBuffer = 0;
  unsigned resolveFbo = 0, resolvedTexture = 0;
  int width = 0, height = 0, samples = -1;
};

// A plain RGBA8 colour framebuffer.
class OffscreenTarget {
public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  [[nodiscard]] bool Create(int width, int height);
  unsigned Framebuffer() const { return fbo; }
  int Width() const { return width; }
  int Height() const { return height; }

private:
  void Release();
  unsigned fbo = 0, colour = 0;
  int width = 0, height = 0;
};

}  // namespace engine
