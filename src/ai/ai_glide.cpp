#include "ai/ai_glide.h"

AIGlidePose GlidePoseAt(const AIGlidePose& start, const AIGlidePose& target, float elapsedSeconds) {
  float u = engine::Clamp01(elapsedSeconds / AIGlideSeconds);
  float f = u * u * (3 - 2 * u);
  const engine::Quat& a = start.Rotation;
  engine::Quat b = target.Rotation;
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  engine::Quat blend{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z), a.w + f * (b.w - a.w)};
  return {start.Position + (target.Position - start.Position) * f, blend.Normalized()};
}
