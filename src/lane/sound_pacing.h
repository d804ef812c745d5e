// How loud the lane's sounds are, and a pacer that keeps one kind of impact sound from playing
// more often than once per 0.0333 s of real time, so a whole rack falling at once does not pile
// up dozens of clips.
#pragma once

// The ball's roll loop is at full volume at this speed (m/s) and softer in proportion below it.
inline constexpr float RollFullVolumeSpeed = 13.0f;
// An impact on the lane is at full volume from this change of speed (m/s).
inline constexpr float LaneHitFullVolumeSpeed = 1.44f;
// The ball into the pit's cushion sounds at RearCushionHitVolume when it arrives at
// RearCushionHitSpeed (m/s), in proportion otherwise.
inline constexpr float RearCushionHitSpeed = 15.0f;
inline constexpr float RearCushionHitVolume = 0.5f;
// A pin's hit is at full volume from this change of speed (m/s).
inline constexpr float PinHitFullVolumeSpeed = 8.0f;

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
