#include "sound_synth/block_sounds.h"

#include <cmath>
#include <vector>

#include "sound_synth/dsp.h"

namespace sound_synth {
namespace {
constexpr double StartSeconds = 0.002;

// A struck body: one contact (with a lighter bounce after it) ringing the modes, a burst of
// filtered noise for the contact itself, faded at the end.
SoundClip Strike(engine::Random& random, ModalBody& body, double seconds, double contactLength, double noiseLevel,
                 double noiseFrequency, double noiseDecay) {
  SoundClip clip = SoundClip::Mono(seconds);
  std::vector<double> force(clip.Frames(), 0.0);
  AddContactPulse(force, StartSeconds, contactLength, 1.0);
  const double bounceAt = StartSeconds + Uniform(random, 0.03, 0.09);
  AddContactPulse(force, bounceAt, contactLength, Uniform(random, 0.1, 0.3));
  RingBody(body, force, clip, 0, 1.0);
  Biquad tone = Biquad::LowPass(noiseFrequency, 0.7);
  const std::size_t start = FrameAt(StartSeconds);
  for (std::size_t k = start; k < clip.Frames(); ++k) {
    const double t = static_cast<double>(k - start) / SampleRate;
    clip.At(k) += static_cast<float>(noiseLevel * std::exp(-t / noiseDecay) * tone.Process(Noise(random)));
  }
  FadeEdges(clip, 0, 0.04);
  return clip;
}
}  // namespace

SoundClip MakeCardboardBoxHit(std::uint32_t seed) {
  engine::Random random(seed);
  ModalBody box;
  const double boom = Uniform(random, 70, 110);  // the air inside the box
  box.AddMode(boom, 0.06, 1.4);
  box.AddMode(boom * Uniform(random, 1.9, 2.3), 0.035, 0.7);
  const double wall = Uniform(random, 230, 330);  // the board panels, heavily damped
  box.AddMode(wall, 0.02, 0.6);
  box.AddMode(wall * 1.6, 0.015, 0.35);
  return Strike(random, box, 0.35, Uniform(random, 0.002, 0.004), 0.5, 1800, 0.012);
}

SoundClip MakeMetalBarrelHit(std::uint32_t seed) {
  engine::Random random(seed);
  ModalBody drum;
  const double first = Uniform(random, 160, 230);
  // A cylindrical shell's modes crowd together above the first, inexactly.
  const double ratios[] = {1.0, 1.52, 2.11, 2.74, 3.6, 4.9, 6.3};
  const double levels[] = {1.0, 0.8, 0.6, 0.5, 0.35, 0.25, 0.18};
  for (std::size_t k = 0; k < 7; ++k) {
    const double f = first * ratios[k] * (1 + Uniform(random, -0.04, 0.04));
    drum.AddMode(f, Uniform(random, 0.25, 0.45) * std::pow(ratios[k], -0.3), levels[k]);
    drum.AddMode(f * (1 + Uniform(random, 0.003, 0.008)), 0.3, 0.3 * levels[k]);  // the seam's beating
  }
  drum.AddMode(Uniform(random, 55, 75), 0.12, 0.9);  // the drum's air
  return Strike(random, drum, 1.2, Uniform(random, 0.0008, 0.0015), 0.25, 5000, 0.004);
}

SoundClip MakeMetalTrussHit(std::uint32_t seed) {
  engine::Random random(seed);
  ModalBody truss;
  // Chords and braces of different lengths, each a free-free tube.
  for (int tube = 0; tube < 4; ++tube) {
    const double first = Uniform(random, 700, 1600);
    const double level = Uniform(random, 0.5, 1.0);
    truss.AddMode(first, Uniform(random, 0.12, 0.25), level);
    truss.AddMode(first * 2.756, Uniform(random, 0.07, 0.14), 0.6 * level);
    truss.AddMode(first * 5.404, Uniform(random, 0.04, 0.08), 0.35 * level);
  }
  return Strike(random, truss, 0.8, Uniform(random, 0.0003, 0.0006), 0.3, 7000, 0.003);
}

SoundClip MakeWoodPlankHit(std::uint32_t seed) {
  engine::Random random(seed);
  ModalBody plank;
  const double first = Uniform(random, 180, 320);
  const double ratios[] = {1.0, 2.756, 5.404, 8.933};
  const double levels[] = {1.0, 0.7, 0.4, 0.2};
  for (std::size_t k = 0; k < 4; ++k) {
    plank.AddMode(first * ratios[k] * (1 + Uniform(random, -0.03, 0.03)), 0.06 * std::pow(ratios[k], -0.5), levels[k]);
  }
  plank.AddMode(Uniform(random, 900, 1300), 0.02, 0.4);  // across the grain
  return Strike(random, plank, 0.45, Uniform(random, 0.0006, 0.0012), 0.3, 3500, 0.005);
}

}  // namespace sound_synth
