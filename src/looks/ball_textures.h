// Ball covers drawn by code, wrapped round a UV sphere, with the thumb and finger holes.
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/render/image.h"

namespace looks {

enum class BallStyle { Swirl, Pearl, Solid, Galaxy, Carbon };
struct BallLook {
  BallStyle Style = BallStyle::Swirl;
  engine::Vec3 Base, Second, Third;  // linear colours
  unsigned Seed = 1;
};
// The ball's cover, wrapped round a UV sphere, with the thumb and two finger holes.
engine::Image MakeBallImage(const BallLook& look, int width = 1024, int height = 512);
// Where the holes sit on a unit ball in its own frame (thumb first), and their angular radii.
struct FingerHole {
  engine::Vec3 Direction;
  float AngularRadius;
};
std::vector<FingerHole> BallFingerHoles();

}  // namespace looks
