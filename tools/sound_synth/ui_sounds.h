// The interface's sounds: the chime when an online opponent joins, and a soft button click.
#pragma once
#include <cstdint>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

// Two rising notes on a soft-mallet metal bar (E5 then B5), friendly and short.
SoundClip MakeOpponentConnectedChime(std::uint32_t seed);
// A small, muted tick for buttons and toggles.
SoundClip MakeUiClick(std::uint32_t seed);

// The chime's two notes, in hertz.
constexpr double ChimeFirstNote = 659.26;
constexpr double ChimeSecondNote = 987.77;

}  // namespace sound_synth
