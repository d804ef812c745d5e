#include "sound_synth/levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sound_synth/dsp.h"

namespace sound_synth {

double PeakOf(const SoundClip& clip) {
  double peak = 0;
  for (float s : clip.Samples) {
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
  }
  return peak;
}

double LoudnessOf(const SoundClip& clip) {
  const std::size_t frames = clip.Frames();
  std::vector<double> power(frames, 0.0);  // K-weighted power of each frame, channels summed
  for (int c = 0; c < clip.Channels; ++c) {
    Biquad shelf = Biquad::HighShelf(1681.97, 4.0, 0.7072);
    Biquad highPass = Biquad::HighPass(38.14, 0.5003);
    for (std::size_t i = 0; i < frames; ++i) {
      const double weighted = highPass.Process(shelf.Process(clip.At(i, c)));
      power[i] += weighted * weighted;
    }
  }
  // Running sums make each window's total a subtraction.
  std::vector<double> sums(frames + 1, 0.0);
  for (std::size_t i = 0; i < frames; ++i) {
    sums[i + 1] = sums[i] + power[i];
  }
  const std::size_t window = std::min(frames, FrameAt(0.4));
  const std::size_t step = FrameAt(0.01);
  double loudest = 0;
  for (std::size_t start = 0; window > 0 && start + window <= frames; start += step) {
    loudest = std::max(loudest, (sums[start + window] - sums[start]) / static_cast<double>(window));
  }
  return std::sqrt(loudest);
}

void Scale(SoundClip& clip, double gain) {
  for (float& s : clip.Samples) {
    s = static_cast<float>(s * gain);
  }
}

void NormalisePeak(SoundClip& clip, double peakDb) {
  const double peak = PeakOf(clip);
  if (peak > 0) {
    Scale(clip, DbToGain(peakDb) / peak);
  }
}

void NormaliseLoudnessTogether(const std::vector<SoundClip*>& clips, double peakDb) {
  // The common loudness is set by the clip with the highest peak for its loudness.
  double target = std::numeric_limits<double>::max();
  for (const SoundClip* clip : clips) {
    const double peak = PeakOf(*clip);
    const double loudness = LoudnessOf(*clip);
    if (peak > 0 && loudness > 0) {
      target = std::min(target, DbToGain(peakDb) * loudness / peak);
    }
  }
  for (SoundClip* clip : clips) {
    const double loudness = LoudnessOf(*clip);
    if (loudness > 0) {
      Scale(*clip, target / loudness);
    }
  }
}

}  // namespace sound_synth
