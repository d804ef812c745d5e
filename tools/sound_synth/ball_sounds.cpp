#include "sound_synth/ball_sounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sound_synth/dsp.h"

namespace sound_synth {
namespace {
constexpr double StartSeconds = 0.002;

// The lane's low modes as a heavy ball excites them: boards on a wooden base over a concrete floor.
ModalBody MakeLaneBedBody(engine::Random& random) {
  ModalBody body;
  body.AddMode(Uniform(random, 62, 72), 0.07, 1.0);
  body.AddMode(Uniform(random, 105, 125), 0.05, 0.8);
  body.AddMode(Uniform(random, 180, 220), 0.035, 0.55);
  body.AddMode(Uniform(random, 330, 380), 0.025, 0.5);
  // The boards' knock, which is what a small speaker plays of the landing.
  body.AddMode(Uniform(random, 600, 700), 0.015, 0.9);
  body.AddMode(Uniform(random, 1100, 1300), 0.008, 0.6);
  return body;
}

// Low-passed noise whose level falls off exponentially: the slap of a soft surface.
void AddNoiseBurst(SoundClip& clip, engine::Random& random, double atSeconds, double seconds, double decay,
                   double cutoff, double level) {
  Biquad lowPass = Biquad::LowPass(cutoff, 0.7);
  const std::size_t start = FrameAt(atSeconds);
  const std::size_t length = FrameAt(seconds);
  for (std::size_t k = 0; k < length && start + k < clip.Frames(); ++k) {
    const double t = static_cast<double>(k) / SampleRate;
    const double attack = std::min(1.0, t / 0.001);
    for (int c = 0; c < clip.Channels; ++c) {
      clip.At(start + k, c) +=
          static_cast<float>(level * attack * std::exp(-t / decay) * lowPass.Process(Noise(random)));
    }
  }
}
}  // namespace

SoundClip MakeBallHitLane(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Mono(0.6);
  std::vector<double> force(clip.Frames(), 0.0);
  // A resin ball of 7 kg meets the lane for about 2 ms (Hertz contact), which carries little
  // above 600 Hz: that is what makes it a thud.
  AddContactPulse(force, StartSeconds, Uniform(random, 0.0017, 0.0023), 1.0);
  // The first touch on the hard lane finish is a quick tap before the boards give: it is the
  // knock that a phone's small speaker plays of the landing.
  AddContactPulse(force, StartSeconds, 0.0005, 0.25);
  // A lofted ball skips once before it settles.
  const double skipAt = StartSeconds + Uniform(random, 0.05, 0.08);
  AddContactPulse(force, skipAt, 0.003, Uniform(random, 0.1, 0.2));
  ModalBody lane = MakeLaneBedBody(random);
  RingBody(lane, force, clip, 0, 1.0);
  AddNoiseBurst(clip, random, StartSeconds, 0.03, 0.005, 2000, 0.25);
  FadeEdges(clip, 0, 0.08);
  return clip;
}

SoundClip MakeBallRollLoop(std::uint32_t seed) {
  engine::Random random(seed);
  constexpr double WarmUpSeconds = 0.5;  // lets the filters settle before the part that is kept
  const std::size_t warmUp = FrameAt(WarmUpSeconds);
  const std::size_t loop = FrameAt(RollLoopSeconds);
  const std::size_t crossfade = FrameAt(RollCrossfadeSeconds);

  // Rumble: noise through a steep low pass, coloured by the lane bed's resonances. Above it a
  // quieter growl (the ball's shell on the lane finish) keeps the roll audible on a phone's
  // small speaker, which plays little below 200 Hz.
  Biquad rumbleA = Biquad::LowPass(200, 0.707);
  Biquad rumbleB = Biquad::LowPass(200, 0.707);
  Biquad bedLow = Biquad::BandPass(Uniform(random, 85, 100), 3.0);
  Biquad bedHigh = Biquad::BandPass(Uniform(random, 140, 165), 4.0);
  Biquad growl = Biquad::BandPass(Uniform(random, 330, 380), 1.2);
  Biquad surface = Biquad::BandPass(900, 0.8);
  DcBlocker dc;

  // The level breathes slowly as the ball crosses the lane's patches, and pulses with the ball's
  // turns as its finger holes pass over the lane (about ten a second). Every rate is a whole
  // number of cycles per loop so the ends line up.
  const double phaseSlow = Uniform(random, 0, 2 * Pi);
  const double phaseMid = Uniform(random, 0, 2 * Pi);
  const double phaseTurn = Uniform(random, 0, 2 * Pi);
  auto level = [&](double t) {
    const double cycles = t / RollLoopSeconds;
    return 1 + 0.22 * std::sin(2 * Pi * 2 * cycles + phaseSlow) + 0.12 * std::sin(2 * Pi * 5 * cycles + phaseMid) +
           0.08 * std::sin(2 * Pi * 30 * cycles + phaseTurn);
  };

  std::vector<double> stream(loop + crossfade, 0.0);
  for (std::size_t i = 0; i < warmUp + stream.size(); ++i) {
    const double white = Noise(random);
    const double rumble = rumbleB.Process(rumbleA.Process(white));
    const double tone = rumble + 0.6 * bedLow.Process(rumble) + 0.4 * bedHigh.Process(rumble) +
                        0.06 * growl.Process(white) + 0.02 * surface.Process(white);
    const double value = dc.Process(tone);
    if (i >= warmUp) {
      const std::size_t j = i - warmUp;
      stream[j] = value * level(static_cast<double>(j) / SampleRate);
    }
  }

  // The loop's first samples blend from the stream's continuation past the loop end into its
  // own start, so playing the last sample then the first continues the stream as if unbroken.
  SoundClip clip = SoundClip::Mono(RollLoopSeconds);
  for (std::size_t i = 0; i < loop; ++i) {
    double value = stream[i];
    if (i < crossfade) {
      // Equal-power weights: the two pieces are unrelated noise, so their powers add.
      const double w = 0.5 * Pi * static_cast<double>(i) / static_cast<double>(crossfade);
      value = stream[loop + i] * std::cos(w) + stream[i] * std::sin(w);
    }
    clip.At(i) = static_cast<float>(value);
  }
  return clip;
}

SoundClip MakeBallHitRearCushion(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Mono(1.2);

  // The cushion: a padded board on a hanging frame. Its pad makes the contact long and soft.
  std::vector<double> cushionForce(clip.Frames(), 0.0);
  AddContactPulse(cushionForce, StartSeconds, Uniform(random, 0.006, 0.009), 1.0);
  ModalBody cushion;
  cushion.AddMode(Uniform(random, 55, 75), 0.08, 1.0);
  cushion.AddMode(Uniform(random, 180, 260), 0.03, 0.5);  // the frame behind the pad
  cushion.AddMode(Uniform(random, 380, 460), 0.015, 0.25);
  RingBody(cushion, cushionForce, clip, 0, 1.0);
  AddNoiseBurst(clip, random, StartSeconds, 0.12, 0.035, 500, 0.35);  // the pad's whump

  // The ball drops onto the pit floor, bounces once, and rolls away on the pit carpet.
  std::vector<double> pitForce(clip.Frames(), 0.0);
  const double drop = StartSeconds + Uniform(random, 0.18, 0.25);
  AddContactPulse(pitForce, drop, 0.004, 0.55);
  AddContactPulse(pitForce, drop, 0.0006, 0.15);  // the hard floor under the carpet: a knock
  AddContactPulse(pitForce, drop + Uniform(random, 0.1, 0.14), 0.004, 0.2);
  ModalBody pit;
  pit.AddMode(Uniform(random, 80, 100), 0.05, 1.0);
  pit.AddMode(Uniform(random, 150, 190), 0.03, 0.6);
  pit.AddMode(Uniform(random, 420, 500), 0.02, 0.5);
  pit.AddMode(Uniform(random, 700, 900), 0.012, 0.5);  // the steel under the carpet
  RingBody(pit, pitForce, clip, 0, 1.0);
  AddNoiseBurst(clip, random, drop, 0.8, 0.3, 300, 0.25);

  FadeEdges(clip, 0, 0.2);
  return clip;
}

}  // namespace sound_synth
