// The bytes of a WAV file: RIFF with one 16-bit PCM "fmt " chunk and one "data" chunk.
#pragma once
#include <cstdint>
#include <vector>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

// Samples are rounded to 16 bits and clamped to the integer range; no dither, so the same clip
// always gives the same bytes.
std::vector<std::uint8_t> EncodeWav(const SoundClip& clip);

}  // namespace sound_synth
