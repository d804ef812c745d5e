#include "sound_synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace sound_synth {

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double GainToDb(double gain) { return 20.0 * std::log10(std::max(gain, 1e-12)); }

double Noise(engine::Random& random) { return 2.0 * random.Value() - 1.0; }

double Uniform(engine::Random& random, double low, double high) {
  return low + (high - low) * random.Value();
}

// ---- Biquad ----

Biquad Biquad::LowPass(double frequency, double q) {
  const double w = 2 * Pi * frequency / SampleRate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  Biquad f;
  f.Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  return f;
}

Biquad Biquad::HighPass(double frequency, double q) {
  const double w = 2 * Pi * frequency / SampleRate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  Biquad f;
  f.Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  return f;
}

Biquad Biquad::BandPass(double frequency, double q) {
  Biquad f;
  f.SetBandPass(frequency, q);
  return f;
}

Biquad Biquad::HighShelf(double frequency, double gainDb, double q) {
  const double a = std::pow(10.0, gainDb / 40.0);
  const double w = 2 * Pi * frequency / SampleRate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  const double root = 2 * std::sqrt(a) * alpha;
  Biquad f;
  f.Set(a * ((a + 1) + (a - 1) * c + root), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - root),
        (a + 1) - (a - 1) * c + root, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - root);
  return f;
}

void Biquad::SetBandPass(double frequency, double q) {
  const double w = 2 * Pi * frequency / SampleRate;
  const double alpha = std::sin(w) / (2 * q);
  Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

void Biquad::Set(double nb0, double nb1, double nb2, double a0, double na1, double na2) {
  b0 = nb0 / a0;
  b1 = nb1 / a0;
  b2 = nb2 / a0;
  a1 = na1 / a0;
  a2 = na2 / a0;
}

double Biquad::Process(double x) {
  const double y = b0 * x + z1;
  z1 = b1 * x - a1 * y + z2;
  z2 = b2 * x - a2 * y;
  return y;
}

// ---- Modes ----

ModalResonator::ModalResonator(double frequency, double decaySeconds, double amplitude) {
  const double w = 2 * Pi * frequency / SampleRate;
  const double r = std::exp(-1.0 / (decaySeconds * SampleRate));
  a1 = 2 * r * std::cos(w);
  a2 = -r * r;
  // With this input gain a unit impulse rings at the mode's amplitude.
  gain = amplitude * std::sin(w);
}

double ModalResonator::Process(double force) {
  const double y = gain * force + a1 * y1 + a2 * y2;
  y2 = y1;
  y1 = y;
  return y;
}

void ModalBody::AddMode(double frequency, double decaySeconds, double amplitude) {
  // Modes near or above the Nyquist frequency would fold back as false tones.
  if (frequency <= 0 || frequency > 0.45 * SampleRate) {
    return;
  }
  modes.emplace_back(frequency, decaySeconds, amplitude);
}

double ModalBody::Process(double force) {
  double sum = 0;
  for (ModalResonator& mode : modes) {
    sum += mode.Process(force);
  }
  return sum;
}

double DcBlocker::Process(double x) {
  constexpr double Pole = 1.0 - 2 * Pi * 15.0 / SampleRate;
  const double y = x - x1 + Pole * y1;
  x1 = x;
  y1 = y;
  return y;
}

double BandLimitedSaw::Process(double frequency) {
  const double dt = std::clamp(frequency / SampleRate, 1e-6, 0.45);
  double value = 2 * phase - 1;
  if (phase < dt) {
    const double t = phase / dt;
    value -= t + t - t * t - 1;
  } else if (phase > 1 - dt) {
    const double t = (phase - 1) / dt;
    value -= t * t + t + t + 1;
  }
  phase += dt;
  if (phase >= 1) {
    phase -= 1;
  }
  return value;
}

void AddContactPulse(std::vector<double>& force, double atSeconds, double lengthSeconds, double area) {
  const std::size_t start = FrameAt(atSeconds);
  const std::size_t length = std::max<std::size_t>(1, FrameAt(lengthSeconds));
  // The samples of sin(π t / length) sum to about 2 length / π; scale them to the wanted area.
  double sum = 0;
  for (std::size_t k = 0; k < length; ++k) {
    sum += std::sin(Pi * (static_cast<double>(k) + 0.5) / static_cast<double>(length));
  }
  for (std::size_t k = 0; k < length && start + k < force.size(); ++k) {
    force[start + k] += area * std::sin(Pi * (static_cast<double>(k) + 0.5) / static_cast<double>(length)) / sum;
  }
}

void RingBody(ModalBody& body, const std::vector<double>& force, SoundClip& clip, int channel, double gain) {
  const std::size_t frames = std::min(clip.Frames(), force.size());
  for (std::size_t i = 0; i < frames; ++i) {
    clip.At(i, channel) += static_cast<float>(gain * body.Process(force[i]));
  }
}

// ---- Room ----

RoomReverb::RoomReverb(double roomSize, double dampingAmount, int channel)
    : feedback(0.7 + 0.28 * std::clamp(roomSize, 0.0, 1.0)), damping(std::clamp(dampingAmount, 0.0, 0.95)) {
  // Mutually prime delays (in samples at 44.1 kHz) so the echoes do not pile up into a tone.
  constexpr std::array<std::size_t, 4> CombDelays = {1116, 1277, 1422, 1617};
  constexpr std::array<std::size_t, 2> AllPassDelays = {556, 341};
  const std::size_t spread = channel == 0 ? 0 : 23;
  for (std::size_t i = 0; i < combs.size(); ++i) {
    combs[i].buffer.assign(CombDelays[i] + spread, 0.0);
  }
  for (std::size_t i = 0; i < allPasses.size(); ++i) {
    allPasses[i].buffer.assign(AllPassDelays[i] + spread, 0.0);
  }
}

double RoomReverb::Process(double x) {
  double sum = 0;
  for (Comb& comb : combs) {
    const double out = comb.buffer[comb.index];
    comb.filtered = out * (1 - damping) + comb.filtered * damping;
    comb.buffer[comb.index] = x + comb.filtered * feedback;
    comb.index = (comb.index + 1) % comb.buffer.size();
    sum += out;
  }
  for (AllPass& pass : allPasses) {
    const double delayed = pass.buffer[pass.index];
    pass.buffer[pass.index] = sum + delayed * 0.5;
    pass.index = (pass.index + 1) % pass.buffer.size();
    sum = delayed - sum;
  }
  // Each comb holds an impulse's energy 1 / (1 − g²); this scale makes the whole tail carry
  // about the energy of its input, so `wet` reads as a level.
  return sum * std::sqrt((1 - feedback * feedback) / static_cast<double>(combs.size()));
}

void AddRoom(SoundClip& clip, double roomSize, double damping, double wet) {
  for (int channel = 0; channel < clip.Channels; ++channel) {
    RoomReverb room(roomSize, damping, channel);
    for (std::size_t i = 0; i < clip.Frames(); ++i) {
      const double dry = clip.At(i, channel);
      clip.At(i, channel) = static_cast<float>(dry + wet * room.Process(dry));
    }
  }
}

void FadeEdges(SoundClip& clip, double fadeInSeconds, double fadeOutSeconds) {
  const std::size_t frames = clip.Frames();
  const std::size_t fadeIn = std::min(frames, FrameAt(fadeInSeconds));
  const std::size_t fadeOut = std::min(frames, FrameAt(fadeOutSeconds));
  for (std::size_t i = 0; i < fadeIn; ++i) {
    const double g = 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / static_cast<double>(fadeIn));
    for (int c = 0; c < clip.Channels; ++c) {
      clip.At(i, c) = static_cast<float>(clip.At(i, c) * g);
    }
  }
  for (std::size_t k = 0; k < fadeOut; ++k) {
    // k counts back from the last frame, which ends at exactly zero.
    const double g = 0.5 - 0.5 * std::cos(Pi * static_cast<double>(k) / static_cast<double>(fadeOut));
    for (int c = 0; c < clip.Channels; ++c) {
      clip.At(frames - 1 - k, c) = static_cast<float>(clip.At(frames - 1 - k, c) * g);
    }
  }
}

}  // namespace sound_synth
