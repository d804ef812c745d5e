// The renderer's GLSL ES 3.00 sources.
#pragma once

namespace engine::shaders {

extern const char* const SurfaceVertex;
extern const char* const SurfaceFragment;
extern const char* const ShadowVertex;
extern const char* const ShadowFragment;
extern const char* const FinalVertex;
extern const char* const FinalFragment;

// Values of the surface shader's uPass.
enum SurfacePass { Lit = 0, Mirrored = 1, ReflectiveSurface = 2, MirrorMask = 3 };

}  // namespace engine::shaders
