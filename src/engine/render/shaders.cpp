#include "engine/render/shaders.h"

namespace engine::shaders {

const char* const SurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per copy of the mesh (see MeshInstance).
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec3 aTint;

uniform mat4 uViewProjection;
uniform vec2 uTiling;
uniform int uPass;
uniform float uMirrorY;

out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
flat out vec3 vTint;

void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = aNormalMatrix * aNormal;
  vUv = aUv * uTiling;
  vTint = aTint;
  // Reflections: the object drawn upside down below the mirror plane; lighting keeps using the
  // real position and normal.
  if (uPass == 1) world.y = 2.0 * uMirrorY - world.y;
  gl_Position = uViewProjection * world;
}
)";

const char* const SurfaceFragment = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DShadow;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec3 vTint;

uniform sampler2D uAlbedo;
uniform sampler2DShadow uShadowMap;
uniform vec3 uColour;
uniform float uSpecular;
uniform float uGlossiness;
uniform float uMetalness;
uniform float uEmission;
uniform float uReflectivity;

uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform int uReceiveShadows;
uniform int uShadowsOn;
uniform mat4 uLightViewProjection;
uniform vec2 uShadowTexel;
uniform float uNormalOffset;

uniform int uPass;
uniform float uMirrorY;
uniform float uMirrorFade;
uniform float uExposure;
uniform vec3 uEnvironmentBase;
uniform vec3 uCeilingLight;
uniform float uCeilingHeight;
uniform float uStripSpacing;
uniform vec2 uCeilingLitZ;

out vec4 fragColour;

float ShadowFactor(vec3 n) {
  if (uShadowsOn == 0 || uReceiveShadows == 0) return 1.0;
  vec4 ls = uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0);
  vec3 p = ls.xyz / ls.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // Four filtered taps, each itself a 2x2 comparison: soft edges at a quarter of the cost of 3x3.
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 offset = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * 1.5 * uShadowTexel;
    lit += texture(uShadowMap, vec3(p.xy + offset, p.z - 0.0015));
  }
  return lit * 0.25;
}

// What a glossy surface mirrors: a dim room with rows of ceiling lights across it.
vec3 Environment(vec3 from, vec3 r, float gloss) {
  vec3 base = uEnvironmentBase * (0.6 + 0.4 * clamp(r.y, 0.0, 1.0));
  if (r.y <= 0.02) return base * 0.5;
  float t = (uCeilingHeight - from.y) / r.y;
  vec3 hit = from + r * t;
  float along = abs(fract(hit.z / uStripSpacing) - 0.5) * uStripSpacing;
  float strip = smoothstep(0.22, 0.12, along) * smoothstep(2.2, 1.6, abs(hit.x)) *
                step(uCeilingLitZ.x, hit.z) * step(hit.z, uCeilingLitZ.y);
  // Rough surfaces see the strips smeared into an average glow.
  float sharp = gloss * gloss * gloss * gloss;
  float lit = step(uCeilingLitZ.x, hit.z) * step(hit.z, uCeilingLitZ.y);
  float amount = mix(0.12 * lit, strip, sharp) / (1.0 + 0.02 * t);
  return base + uCeilingLight * amount;
}

vec3 ToneMap(vec3 x) {
  // A filmic curve (Narkowicz's fit of ACES): highlights roll off instead of clipping.
  x *= uExposure;
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
  vec3 n = normalize(vNormal);
  if (uPass == 1 && vWorld.y < uMirrorY - 0.001) discard;
  vec3 v = normalize(uCameraPosition - vWorld);
  if (uPass == 3) {
    // The mirror's backdrop: the room it reflects, before the reflected objects go on it.
    fragColour = vec4(ToneMap(Environment(vWorld, reflect(-v, n), uGlossiness)), 1.0);
    return;
  }
  if (!gl_FrontFacing && uPass != 1) n = -n;
  vec4 texel = texture(uAlbedo, vUv);
  vec3 albedo = texel.rgb * (uColour * vTint);

  float gloss = clamp(uGlossiness, 0.0, 1.0);
  float power = exp2(2.0 + gloss * 10.0);
  vec3 f0 = mix(vec3(uSpecular), albedo, uMetalness);
  float nv = max(dot(n, v), 0.0);
  vec3 fresnel = f0 + (vec3(1.0) - f0) * pow(1.0 - nv, 5.0) * (0.25 + 0.75 * gloss);

  vec3 l = normalize(uToLight);
  float nl = max(dot(n, l), 0.0);
  vec3 h = normalize(l + v);
  float nh = max(dot(n, h), 0.0);
  float shadow = ShadowFactor(n);
  float keyLight = mix(1.0 - uShadowStrength, 1.0, shadow);
  vec3 diffuse = albedo * (1.0 - uMetalness) * nl;
  vec3 specular = fresnel * ((power + 8.0) / 8.0) * pow(nh, power) * nl * shadow;
  vec3 colour = (diffuse * keyLight + specular) * uLightColour;

  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  colour += albedo * (1.0 - uMetalness) * ambient;
  if (uPass != 2) colour += fresnel * Environment(vWorld, reflect(-v, n), gloss) * (0.35 + 0.65 * gloss);
  colour += albedo * uEmission * 2.0;

  if (uPass == 1) {
    // Reflections fade with the height of what is reflected, as on a real polished floor.
    float fade = exp(-(vWorld.y - uMirrorY) * uMirrorFade);
    fragColour = vec4(mix(ToneMap(uEnvironmentBase), ToneMap(colour), fade), 1.0);
    return;
  }
  if (uPass == 2) {
    // Drawn over its reflection: keep (1 - a) of the surface and add a of what lies below.
    float a = clamp(uReflectivity * (0.45 + 0.55 * pow(1.0 - nv, 3.0)), 0.0, 1.0);
    fragColour = vec4(ToneMap(colour) * (1.0 - a), a);
    return;
  }
  fragColour = vec4(ToneMap(colour), 1.0);
}
)";

const char* const ShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0)); }
)";

const char* const ShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const FinalVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  // One triangle that covers the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const FinalFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColour;

vec3 EncodeSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

void main() {
  // The scene texture is sRGB, so this reads linear light; the window wants encoded values.
  vec3 linear = texture(uScene, vUv).rgb;
  // A little noise breaks the bands that 8 bits leave in dark gradients.
  float dither = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
  fragColour = vec4(EncodeSrgb(linear) + dither / 255.0, 1.0);
}
)";

}  // namespace engine::shaders
