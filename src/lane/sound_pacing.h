// Keeps one kind of impact sound from playing more often than once per 0.0333 s of real time, so
// a whole rack falling at once does not pile up dozens of clips.
#pragma once

struct SoundPacer {
  static constexpr double MinInterval = 0.0333;
  double LastPlayedTime = 0;  // seconds of real time since start-up

  // True, remembering now as the last play, when more than MinInterval has passed since then.
  bool TryPlay(double now) {
    if (!(now - LastPlayedTime > MinInterval)) return false;
    LastPlayedTime = now;
    return true;
  }
};

namespace engine {
struct ContactEvent;
struct Vec3;
}  // namespace engine

// The speed of an impact for its sound's volume: the body's change of velocity over the contact.
float ImpactSpeed(const engine::ContactEvent& contact, const engine::Vec3& velocityChange);

// Real time since start-up from the engine's clock: what the lane's sound pacing reads.
double LaneRealTimeSinceStartup();
