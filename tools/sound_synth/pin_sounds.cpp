#include "sound_synth/pin_sounds.h"

#include <array>
#include <cmath>
#include <vector>

#include "sound_synth/dsp.h"

namespace sound_synth {
namespace {
constexpr double PinHitSeconds = 0.6;
constexpr double PinHitLaneSeconds = 0.7;
constexpr double StartSeconds = 0.002;  // a little lead-in so the attack is not cut

// Free-free beam bending modes: 1, 2.756, 5.404 and 8.933 times the first. A pin is a tapered,
// hollow beam, so the real ratios stray a few percent from these.
constexpr std::array<double, 4> BendingRatios = {1.0, 2.756, 5.404, 8.933};
constexpr std::array<double, 4> BendingLevels = {1.0, 0.7, 0.45, 0.3};

// One pin's modes as heard when struck at a random place along it.
ModalBody MakePinBody(engine::Random& random) {
  ModalBody body;
  const double first = Uniform(random, 1150, 1450);
  const double decay = Uniform(random, 0.045, 0.07);
  const double place = Uniform(random, 0.1, 0.9);  // along the pin, 0 base … 1 head
  for (std::size_t k = 0; k < BendingRatios.size(); ++k) {
    const double frequency = first * BendingRatios[k] * (1 + Uniform(random, -0.03, 0.03));
    // A mode sounds as much as the strike point moves in its shape.
    const double shape = 0.25 + 0.75 * std::fabs(std::sin(Pi * (static_cast<double>(k) + 1) * place));
    const double modeDecay = decay * std::pow(BendingRatios[k], -0.6);
    const double level = BendingLevels[k] * shape;
    body.AddMode(frequency, modeDecay, level);
    // Wood grain makes the pin not quite round, so each mode is a close pair that beats.
    body.AddMode(frequency * (1 + Uniform(random, 0.004, 0.01)), modeDecay, 0.4 * level);
  }
  // The hollow core's knock and the thick wall's breathing.
  // (Each random draw is its own statement: the order of a call's arguments is unspecified, and
  // the bytes must not depend on the compiler.)
  const double coreFrequency = Uniform(random, 420, 560);
  body.AddMode(coreFrequency, Uniform(random, 0.03, 0.045), 0.7);
  const double wallFrequency = Uniform(random, 2300, 3100);
  body.AddMode(wallFrequency, Uniform(random, 0.02, 0.03), 0.5);
  return body;
}

// The lane bed under the pin deck: thick boards on a heavy base, so low, dull, quickly damped.
ModalBody MakeLaneBody(engine::Random& random) {
  ModalBody body;
  body.AddMode(Uniform(random, 85, 110), 0.05, 1.2);
  body.AddMode(Uniform(random, 160, 200), 0.04, 0.8);
  body.AddMode(Uniform(random, 280, 340), 0.025, 0.6);
  body.AddMode(Uniform(random, 520, 640), 0.015, 0.4);
  return body;
}

// The hard surfaces' click at the moment of contact: a few milliseconds of bright noise.
void AddContactClick(SoundClip& clip, engine::Random& random, double atSeconds, double level) {
  Biquad bright = Biquad::HighPass(3000, 0.7);
  const std::size_t start = FrameAt(atSeconds);
  const std::size_t length = FrameAt(0.003);
  for (std::size_t k = 0; k < length && start + k < clip.Frames(); ++k) {
    const double t = static_cast<double>(k) / SampleRate;
    clip.At(start + k) += static_cast<float>(level * std::exp(-t / 0.0006) * bright.Process(Noise(random)));
  }
}
}  // namespace

SoundClip MakePinHit(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Mono(PinHitSeconds);

  // One contact pushes both pins: the struck one rings fully, the other a little less.
  std::array<std::vector<double>, 2> force;
  force[0].assign(clip.Frames(), 0.0);
  force[1].assign(clip.Frames(), 0.0);
  const double contactLength = Uniform(random, 0.00025, 0.0005);
  AddContactPulse(force[0], StartSeconds, contactLength, 1.0);
  AddContactPulse(force[1], StartSeconds, contactLength, Uniform(random, 0.5, 0.9));
  AddContactClick(clip, random, StartSeconds, 0.3);

  // Pins in a falling rack chatter: a few light knocks in the next tens of milliseconds.
  const int chatter = random.Range(0, 4);
  for (int i = 0; i < chatter; ++i) {
    const double at = StartSeconds + Uniform(random, 0.012, 0.09);
    const int pin = random.Range(0, 2);
    const double length = Uniform(random, 0.0003, 0.0008);
    AddContactPulse(force[pin], at, length, Uniform(random, 0.12, 0.35));
  }

  for (std::size_t pin = 0; pin < force.size(); ++pin) {
    ModalBody body = MakePinBody(random);
    RingBody(body, force[pin], clip, 0, 1.0);
  }
  FadeEdges(clip, 0, 0.05);
  return clip;
}

SoundClip MakePinHitLane(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Mono(PinHitLaneSeconds);

  // The pin lands and bounces; each bounce is lower and sooner, as the lane gives back only part
  // of the pin's speed.
  std::vector<double> force(clip.Frames(), 0.0);
  const double restitution = Uniform(random, 0.35, 0.55);
  double at = StartSeconds;
  double strength = 1.0;
  double gap = Uniform(random, 0.05, 0.12);
  const int bounces = random.Range(1, 4);
  for (int i = 0; i < bounces; ++i) {
    const double length = Uniform(random, 0.0005, 0.001);
    AddContactPulse(force, at, length, strength);
    at += gap;
    gap *= restitution;
    strength *= restitution;
  }
  AddContactClick(clip, random, StartSeconds, 0.15);

  ModalBody pin = MakePinBody(random);
  ModalBody lane = MakeLaneBody(random);
  // The pin's ring carries the sound; the lane adds weight underneath.
  RingBody(pin, force, clip, 0, Uniform(random, 0.8, 1.0));
  RingBody(lane, force, clip, 0, 0.4);
  FadeEdges(clip, 0, 0.05);
  return clip;
}

}  // namespace sound_synth
