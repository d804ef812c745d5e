#include "sound_synth/crowd_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "sound_synth/dsp.h"

namespace sound_synth {
namespace {
constexpr double CheerSeconds = 3.8;
constexpr int CheerVoices = 40;
constexpr double ClapSeconds = 3.2;
constexpr int Clappers = 18;
constexpr std::size_t FormantUpdateFrames = 32;  // a voice's control rate

// The first three formants of the vowels people shout: "ah", "eh", "oh", "oo", "a" as in "yeah".
struct Vowel {
  std::array<double, 3> Formants;
};
constexpr std::array<Vowel, 5> Vowels = {{
    {{800, 1300, 2600}},
    {{600, 1900, 2600}},
    {{450, 850, 2500}},
    {{350, 800, 2300}},
    {{700, 1750, 2550}},
}};
// Wide formants: a shouting voice's are broader than a speaker's, and narrow ones would let a
// single harmonic ring out as a held note.
constexpr std::array<double, 3> FormantBandwidths = {160, 190, 260};
// Shouting puts more of the voice into the upper formants than speech does.
constexpr std::array<double, 3> FormantLevels = {1.0, 0.85, 0.55};

// Equal-power stereo placement, 0 left … 1 right.
struct Pan {
  explicit Pan(double position) : Left(std::cos(0.5 * Pi * position)), Right(std::sin(0.5 * Pi * position)) {}
  void Add(SoundClip& clip, std::size_t frame, double value) const {
    clip.At(frame, 0) += static_cast<float>(value * Left);
    clip.At(frame, 1) += static_cast<float>(value * Right);
  }
  double Left;
  double Right;
};

double SmoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// One shouting voice: a bright glottal source with breath, shaped by three moving formants,
// gliding up in pitch as the shout starts and sagging as it ends ("yeah!", "woo!").
void AddVoice(SoundClip& clip, engine::Random& random) {
  // Most people react at once; a few join in late with a shorter shout.
  const bool late = random.Value() < 0.3;
  const double start = late ? Uniform(random, 0.5, 1.5) : 0.5 * std::pow(random.Value(), 2.0);
  const double length = late ? Uniform(random, 0.5, 1.2) : Uniform(random, 0.8, 2.0);
  const bool high = random.Value() < 0.4;
  // Shouted pitches: well above the speaking voice.
  const double basePitch = high ? Uniform(random, 260, 420) : Uniform(random, 150, 260);
  const double rise = Uniform(random, 0.05, 0.35);
  const double vibratoRate = Uniform(random, 4.5, 6.5);
  const double vibratoPhase = Uniform(random, 0, 2 * Pi);
  const Vowel& from = Vowels[static_cast<std::size_t>(random.Range(0, static_cast<int>(Vowels.size())))];
  const Vowel& to = Vowels[static_cast<std::size_t>(random.Range(0, static_cast<int>(Vowels.size())))];
  const double attack = Uniform(random, 0.05, 0.2);
  const double release = Uniform(random, 0.3, 0.8);
  const double level = Uniform(random, 0.5, 1.0);
  const Pan pan(Uniform(random, 0.05, 0.95));
  const double breath = Uniform(random, 0.15, 0.35);
  // Far voices lose their highs on the way.
  Biquad distance = Biquad::LowPass(Uniform(random, 3500, 9000), 0.707);

  BandLimitedSaw source(random.Value());
  std::array<Biquad, 3> formants;
  double drift = 0;  // slow wander of the pitch, as no voice holds a note exactly
  double pitch = basePitch;
  const std::size_t first = FrameAt(start);
  const std::size_t frames = FrameAt(length);
  for (std::size_t k = 0; k < frames && first + k < clip.Frames(); ++k) {
    const double t = static_cast<double>(k) / SampleRate;
    const double progress = t / length;
    // Formants and pitch move slowly, so they are updated every 0.7 ms rather than every sample.
    if (k % FormantUpdateFrames == 0) {
      for (std::size_t f = 0; f < formants.size(); ++f) {
        const double centre = from.Formants[f] + (to.Formants[f] - from.Formants[f]) * SmoothStep(progress * 1.5);
        formants[f].SetBandPass(centre, centre / FormantBandwidths[f]);
      }
      drift += 0.02 * (Noise(random) - drift);
      const double glide = 1 + rise * std::exp(-std::pow((t - 0.25) / 0.25, 2.0)) - 0.15 * progress;
      const double vibrato = 1 + 0.012 * std::sin(2 * Pi * vibratoRate * t + vibratoPhase);
      pitch = basePitch * glide * vibrato * (1 + 0.03 * drift);
    }
    const double excitation = 0.8 * source.Process(pitch) + breath * Noise(random);
    double voiced = 0;
    for (std::size_t f = 0; f < formants.size(); ++f) {
      voiced += FormantLevels[f] * formants[f].Process(excitation);
    }
    const double envelope = SmoothStep(t / attack) * SmoothStep((length - t) / release) * (1 - 0.3 * progress);
    pan.Add(clip, first + k, level * envelope * distance.Process(voiced));
  }
}

// The murmur of everyone else in the hall: band-passed noise, different in each ear, rising and
// falling with the cheer.
void AddHallMurmur(SoundClip& clip, engine::Random& random, double level) {
  const double swell = Uniform(random, 0.2, 0.35);
  const double hold = Uniform(random, 0.7, 1.0);
  const double fade = Uniform(random, 0.9, 1.3);
  for (int channel = 0; channel < clip.Channels; ++channel) {
    Biquad low = Biquad::BandPass(700, 0.7);
    Biquad high = Biquad::BandPass(1800, 0.9);
    double flutter = 0;
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
      const double t = static_cast<double>(i) / SampleRate;
      const double envelope = (1 - std::exp(-t / swell)) * std::exp(-std::max(0.0, t - hold) / fade);
      flutter += 0.0005 * (Noise(random) * 4 - flutter);
      const double white = Noise(random);
      const double murmur = low.Process(white) + 0.6 * high.Process(white);
      clip.At(i, channel) += static_cast<float>(level * envelope * (1 + 0.3 * flutter) * murmur);
    }
  }
}

// A two-finger whistle: a pure tone that jumps up, holds and falls away.
void AddWhistle(SoundClip& clip, engine::Random& random, double level) {
  const double start = Uniform(random, 0.3, 0.6);
  const double length = Uniform(random, 0.6, 0.9);
  const double low = Uniform(random, 1800, 2100);
  const double top = low * Uniform(random, 1.3, 1.5);
  const Pan pan(Uniform(random, 0.2, 0.8));
  double phase = 0;
  const std::size_t first = FrameAt(start);
  for (std::size_t k = 0; k < FrameAt(length) && first + k < clip.Frames(); ++k) {
    const double t = static_cast<double>(k) / SampleRate;
    const double progress = t / length;
    const double pitch = low + (top - low) * (SmoothStep(progress / 0.2) - 0.6 * SmoothStep((progress - 0.7) / 0.3));
    phase += 2 * Pi * pitch / SampleRate;
    const double envelope = SmoothStep(t / 0.03) * SmoothStep((length - t) / 0.15);
    pan.Add(clip, first + k, level * envelope * (std::sin(phase) + 0.05 * Noise(random)));
  }
}

// Hand claps: each person has a pace, a hand shape (the resonance of the cupped palms), a place
// in the room and a moment when they stop. Each clap is a burst of noise with one or two quick
// reflections inside the hands.
void AddClappers(SoundClip& clip, engine::Random& random, int count, double firstBy, double stopFrom,
                 double stopBy, double level) {
  std::vector<double> excitation(clip.Frames());
  for (int person = 0; person < count; ++person) {
    std::fill(excitation.begin(), excitation.end(), 0.0);
    const double interval = Uniform(random, 0.19, 0.29);
    const double decay = Uniform(random, 0.005, 0.01);
    const double stop = Uniform(random, stopFrom, stopBy);
    const Pan pan(Uniform(random, 0.05, 0.95));
    const double personLevel = level * Uniform(random, 0.5, 1.0);
    const double palmsFrequency = Uniform(random, 900, 2200);
    Biquad palms = Biquad::BandPass(palmsFrequency, Uniform(random, 1.2, 2.5));
    Biquad body = Biquad::HighPass(300, 0.7);

    for (double at = Uniform(random, 0, firstBy); at < stop; at += interval * Uniform(random, 0.92, 1.08)) {
      const double tiring = 1 - 0.3 * at / stop;
      const double strength = personLevel * tiring * Uniform(random, 0.7, 1.0);
      const int bursts = random.Range(1, 3);
      for (int b = 0; b < bursts; ++b) {
        const std::size_t first = FrameAt(at + b * Uniform(random, 0.001, 0.003));
        const double burstLevel = b == 0 ? 1.0 : 0.5;
        for (std::size_t k = 0; k < FrameAt(0.06) && first + k < excitation.size(); ++k) {
          const double t = static_cast<double>(k) / SampleRate;
          excitation[first + k] += strength * burstLevel * std::min(1.0, t / 0.0004) * std::exp(-t / decay) *
                                   Noise(random);
        }
      }
    }
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
      // The band pass loses level across its width; the factor brings a clap back to about one.
      pan.Add(clip, i, 3.0 * palms.Process(body.Process(excitation[i])));
    }
  }
}
}  // namespace

SoundClip MakeCrowdCheer(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Stereo(CheerSeconds);
  AddHallMurmur(clip, random, 0.35);
  for (int v = 0; v < CheerVoices; ++v) {
    AddVoice(clip, random);
  }
  if (random.Value() < 0.7) {
    AddWhistle(clip, random, 0.12);
  }
  AddClappers(clip, random, 8, 0.3, 1.8, 2.8, 0.25);
  AddRoom(clip, 0.75, 0.4, 0.35);
  FadeEdges(clip, 0.01, 0.4);
  return clip;
}

SoundClip MakeCrowdClap(std::uint32_t seed) {
  engine::Random random(seed);
  SoundClip clip = SoundClip::Stereo(ClapSeconds);
  AddClappers(clip, random, Clappers, 0.35, 1.6, 2.6, 1.0);
  AddRoom(clip, 0.7, 0.35, 0.4);
  FadeEdges(clip, 0.005, 0.3);
  return clip;
}

}  // namespace sound_synth
