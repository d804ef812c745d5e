// Measuring and setting the level of clips: peaks, a short-term loudness for impacts, and the
// gain that brings a set of clips to one loudness without any of them clipping.
#pragma once
#include <vector>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

// The largest absolute sample value over all channels.
double PeakOf(const SoundClip& clip);

// The maximum momentary loudness as broadcasters measure it (ITU-R BS.1770): the signal is
// K-weighted (a high pass near 38 Hz and a +4 dB shelf above 1.7 kHz, roughly the ear's
// weighting) and its RMS taken over 400 ms windows stepped by 10 ms, channels summed. The
// loudest window is how loud a short impact sounds; a whole-clip RMS would be diluted by its
// tail. Returned as a linear RMS, not in LUFS.
double LoudnessOf(const SoundClip& clip);

void Scale(SoundClip& clip, double gain);

// Scales the clip so its peak lies at the given level.
void NormalisePeak(SoundClip& clip, double peakDb);

// Scales every clip of a set to the same loudness, as loud as the set allows with no clip's
// peak above peakDb.
void NormaliseLoudnessTogether(const std::vector<SoundClip*>& clips, double peakDb);

}  // namespace sound_synth
