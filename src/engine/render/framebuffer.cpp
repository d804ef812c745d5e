#include "engine/render/framebuffer.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "engine/render/gl.h"

namespace engine {

namespace {
bool Complete(const char* what) {
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    LogError(std::string("The ") + what + " framebuffer is incomplete (status " + std::to_string(status) + ").");
    return false;
  }
  return true;
}
}  // namespace

ShadowMap::~ShadowMap() { Release(); }

void ShadowMap::Release() {
  if (fbo != 0) glDeleteFramebuffers(1, &fbo);
  if (depthTexture != 0) glDeleteTextures(1, &depthTexture);
  fbo = depthTexture = 0;
  size = 0;
}

bool ShadowMap::Create(int s) {
  Release();
  size = s;
  glGenTextures(1, &depthTexture);
  glBindTexture(GL_TEXTURE_2D, depthTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, s, s, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = Complete("shadow map");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Release();
  return ok;
}

void ShadowMap::BindForWriting() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, size, size);
}

void ShadowMap::BindTexture(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, depthTexture);
}

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::Release() {
  if (drawFbo != 0 && drawFbo != resolveFbo) glDeleteFramebuffers(1, &drawFbo);
  if (resolveFbo != 0) glDeleteFramebuffers(1, &resolveFbo);
  if (colourBuffer != 0) glDeleteRenderbuffers(1, &colourBuffer);
  if (depthStencilBuffer != 0) glDeleteRenderbuffers(1, &depthStencilBuffer);
  if (resolvedTexture != 0) glDeleteTextures(1, &resolvedTexture);
  drawFbo = colourBuffer = depthStencilBuffer = resolveFbo = resolvedTexture = 0;
  width = height = 0;
  samples = -1;
}

bool SceneTarget::Ensure(int w, int h, int wantedSamples) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  int s = std::clamp(wantedSamples, 0, static_cast<int>(most));
  if (w == width && h == height && s == samples) return true;
  Release();
  width = w;
  height = h;
  samples = s;

  glGenTextures(1, &resolvedTexture);
  glBindTexture(GL_TEXTURE_2D, resolvedTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &resolveFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedTexture, 0);

  glGenRenderbuffers(1, &depthStencilBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer);
  if (s > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
    glGenRenderbuffers(1, &colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_SRGB8_ALPHA8, w, h);
    bool resolveOk = Complete("scene resolve");
    glGenFramebuffers(1, &drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer);
    bool ok = resolveOk && Complete("multisampled scene");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
      LogInfo("Drawing without multisampling.");
      return Ensure(w, h, 0);
    }
    return true;
  }
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencilBuffer);
  drawFbo = resolveFbo;
  bool ok = Complete("scene");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Release();
  return ok;
}

void SceneTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  glViewport(0, 0, width, height);
}

void SceneTarget::Resolve() const {
  if (drawFbo == resolveFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::BindResolvedTexture(int unit) const {
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  glBindTexture(GL_TEXTURE_2D, resolvedTexture);
}

OffscreenTarget::~OffscreenTarget() { Release(); }

void OffscreenTarget::Release() {
  if (fbo != 0) glDeleteFramebuffers(1, &fbo);
  if (colour != 0) glDeleteRenderbuffers(1, &colour);
  fbo = colour = 0;
  width = height = 0;
}

bool OffscreenTarget::Create(int w, int h) {
  Release();
  width = w;
  height = h;
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  bool ok = Complete("offscreen");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) Release();
  return ok;
}

}  // namespace engine
