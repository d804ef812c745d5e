// A synthesised sound held as floating-point samples in -1 … 1 before it is written as WAV.
#pragma once
#include <cstddef>
#include <vector>

namespace sound_synth {

constexpr int SampleRate = 44100;

struct SoundClip {
  int Channels = 1;
  std::vector<float> Samples;  // interleaved when stereo

  static SoundClip Mono(double seconds) { return Make(1, seconds); }
  static SoundClip Stereo(double seconds) { return Make(2, seconds); }

  std::size_t Frames() const { return Samples.size() / static_cast<std::size_t>(Channels); }
  double Seconds() const { return static_cast<double>(Frames()) / SampleRate; }
  float& At(std::size_t frame, int channel = 0) { return Samples[frame * Channels + channel]; }
  float At(std::size_t frame, int channel = 0) const { return Samples[frame * Channels + channel]; }

private:
  static SoundClip Make(int channels, double seconds) {
    SoundClip clip;
    clip.Channels = channels;
    clip.Samples.assign(static_cast<std::size_t>(seconds * SampleRate + 0.5) * channels, 0.0f);
    return clip;
  }
};

// Frame index of a time in seconds.
inline std::size_t FrameAt(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(seconds * SampleRate + 0.5);
}

}  // namespace sound_synth
