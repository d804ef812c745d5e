#include "sound_synth/ui_sounds.h"

#include <vector>

#include "sound_synth/dsp.h"

namespace sound_synth {
namespace {
// A vibraphone-like bar: its overtones sit near 4 and 10 times the note and die much sooner.
ModalBody MakeChimeBar(engine::Random& random, double note, double decay) {
  ModalBody bar;
  bar.AddMode(note, decay, 1.0);
  bar.AddMode(note * Uniform(random, 3.96, 4.02), decay * 0.25, 0.3);
  bar.AddMode(note * Uniform(random, 9.6, 9.9), decay * 0.08, 0.08);
  // A slightly detuned twin gives the bar its shimmer.
  bar.AddMode(note * 1.003, decay, 0.25);
  return bar;
}
}  // namespace

SoundClip MakeOpponentConnectedChime(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Mono(1.6);
  constexpr double SecondNoteAt = 0.14;
  // A soft mallet: a 0.4 ms contact sounds both notes fully but leaves the bar's high overtones
  // quiet.
  std::vector<double> first(clip.Frames(), 0.0);
  std::vector<double> second(clip.Frames(), 0.0);
  AddContactPulse(first, 0.002, 0.0004, 0.8);
  AddContactPulse(second, 0.002 + SecondNoteAt, 0.0004, 1.0);
  // The first note dies sooner so the second one is the one left ringing.
  ModalBody low = MakeChimeBar(random, ChimeFirstNote, 0.35);
  ModalBody high = MakeChimeBar(random, ChimeSecondNote, 0.7);
  RingBody(low, first, clip, 0, 1.0);
  RingBody(high, second, clip, 0, 1.0);
  AddRoom(clip, 0.5, 0.5, 0.2);
  FadeEdges(clip, 0, 0.3);
  return clip;
}

SoundClip MakeUiClick(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Mono(0.04);
  std::vector<double> force(clip.Frames(), 0.0);
  AddContactPulse(force, 0.001, 0.0003, 1.0);
  ModalBody key;
  key.AddMode(Uniform(random, 2200, 2400), 0.003, 1.0);
  key.AddMode(Uniform(random, 1150, 1250), 0.004, 0.6);
  key.AddMode(Uniform(random, 4000, 4400), 0.0015, 0.3);
  RingBody(key, force, clip, 0, 1.0);
  // Taking the top off keeps the tick soft rather than sharp.
  Biquad soften = Biquad::LowPass(7000, 0.707);
  for (std::size_t i = 0; i < clip.Frames(); ++i) {
    clip.At(i) = static_cast<float>(soften.Process(clip.At(i)));
  }
  FadeEdges(clip, 0, 0.005);
  return clip;
}

}  // namespace sound_synth
