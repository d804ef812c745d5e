// One pin of a rack: its body with the physical settings of a real pin, and its hit sounds.
#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/game_object.h"
#include "engine/physics/physics.h"
#include "lane/lane_geometry.h"
#include "lane/sound_pacing.h"

// The physical and sound settings every pin of a rack shares (the pin template's values).
struct PinSettings {
  float WeightInPounds = lane_geometry::PinWeightInPounds;
  engine::Vec3 CenterOfMass{0, lane_geometry::PinCenterOfMassHeight, 0};  // pin's own frame
  float LinearSleepThreshold = 0.05f;   // m/s
  float AngularSleepThreshold = 0.15f;  // rad/s; a pin wedged in the gutter jitters at about 0.1
  // Behind the deck, in the pit, a pin is out of play and may sleep while it still stirs: a pin
  // hanging over the deck's edge or leaning on others in the pit trembles at up to 0.6 rad/s and
  // would otherwise keep every pin it touches (most of a hundred-pin deck) awake.
  float PitLinearSleepThreshold = 0.2f;   // m/s
  float PitAngularSleepThreshold = 1.0f;  // rad/s
  float MaxAngularVelocity = 50;        // rad/s
  // Pins pushed out of each other or the deck come apart gently instead of popping.
  float MaxDepenetrationVelocity = 1;   // m/s
  // No published figures for the three below: they were chosen together, within what wood and
  // nylon on a synthetic deck can be, from the pin-carry grids (sixtyfeet-tool lane carry) at the
  // speeds strike balls meet the pins with (6.8, 7.2 and 7.7 m/s).
  // The nylon-coated pin slides on the synthetic deck and the kickbacks with 0.28 (they pass the
  // pin's own value through), against another pin too; against the ball the two average.
  float Friction = 0.28f;
  // Restitution multiplies: a pin off another pin 0.3, off the ball (0.95) 0.52, off the deck
  // 0.17. Livelier pins (0.6, 0.36 pin on pin) carried a flat 2-degree pocket hit as often as a
  // 5-degree one, because pins flying about the deck took out whatever the ball's line missed.
  float Restitution = 0.55f;
  // A pin lying on the deck rolls to a stop within about its own length instead of rolling across
  // the deck into the pins a weak hit left (metres of lever arm, a sixth of the belly's radius: a
  // pin's body is no wheel). With a quarter of it, sliding pins swept up so many light and flat
  // hits that the entry angle hardly mattered. A grazed pin stops turning on its base.
  float RollingFriction = 0.01f;
  float SpinningFriction = 0.002f;
  std::vector<engine::AudioClip> HitSinglePinAudioClips;
};

// A body the pins sound against besides the lane, the ball and other pins: the structure
// mini-game derives its wood planks, metal barrels and truss blocks from it.
class PinSoundSurface {
public:
  virtual ~PinSoundSurface() = default;
};

class Pin : public engine::GameObject {
public:
  // Creates the body standing upright on spot. The child "Pin" is the visible part.
  Pin(engine::PhysicsWorld& world, const PinSettings& settings, const engine::Vec3& spot);

  engine::RigidBody& Body() const { return *body; }

  // Handed over by the rack: all pins of a rack share one emitter.
  engine::OneShotAudioSource* OneShotAudioSource = nullptr;
  std::vector<engine::AudioClip> HitSinglePinAudioClips;
  const engine::RigidBody* LaneCollider = nullptr;
  // Where the deck ends and the pit begins (z); a pin whose centre of mass is beyond it takes the
  // pit's sleep thresholds. Infinite: no pit.
  float PitStartZ = std::numeric_limits<float>::infinity();
  // The player's effects-sounds setting; unset means off.
  std::function<bool()> IsEffectsSoundsEnabled;

  // Enabled: on the lane. A disabled pin is taken out of the simulation and hidden.
  bool IsEnabled() const { return body->Enabled(); }
  void SetEnabled(bool enabled);
  // Back on a spot: enabled, upright, at rest.
  void PutBack(const engine::Vec3& spot);

  void OnFixedStep(float fixedDeltaTime) override;
  void OnFrame(float deltaTime) override;

  // The hit-sound pacing shared by every pin of every rack.
  static int HitSinglePinAudioClipsIndex() { return hitSinglePinAudioClipsIndex; }
  static double HitSinglePinAudioClipLastPlayedTime() { return hitSinglePinAudioClipPacer.LastPlayedTime; }
  static void ResetSoundPacing();  // tests

private:
  void OnContactBegin(const engine::ContactEvent& contact);
  bool IsSoundingContact(const engine::ContactEvent& contact) const;

  std::unique_ptr<engine::RigidBody> body;
  engine::Vec3 prevVelocity;
  float linearSleepThreshold, angularSleepThreshold;
  float pitLinearSleepThreshold, pitAngularSleepThreshold;
  bool isInPit = false;

  static int hitSinglePinAudioClipsIndex;
  static SoundPacer hitSinglePinAudioClipPacer;
};
