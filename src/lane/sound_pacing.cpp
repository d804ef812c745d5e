#include "lane/sound_pacing.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_types.h"

float ImpactSpeed(const engine::ContactEvent& contact, const engine::Vec3& velocityChange) {
  // The solver may spread an impact over two steps, so the approach speed along the contact
  // normal stands in when this step's change of velocity shows only part of it.
  float approach = std::fabs(engine::Dot(contact.RelativeVelocity, contact.Normal));
  return std::max(velocityChange.Length(), approach);
}

double LaneRealTimeSinceStartup() { return engine::Engine::Instance().GetTime().RealTimeSinceStartup; }
