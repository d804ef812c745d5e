// The pins' hit sounds by modal synthesis: a maple pin under its plastic coat rings in a few
// inexact bending modes plus the knock of its hollow core, all damped within a fraction of a
// second. Each seed strikes a slightly different pin at a different place.
#pragma once
#include <cstdint>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

// Pin against pin: both pins ring from the one contact, sometimes with a quick chatter after.
SoundClip MakePinHit(std::uint32_t seed);
// Pin falling on the lane: the pin's ring over the dull thump of the lane bed, and a bounce.
SoundClip MakePinHitLane(std::uint32_t seed);

}  // namespace sound_synth
