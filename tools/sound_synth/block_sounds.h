// The hit sounds of the structure mini-game's pieces, by modal synthesis like the pins': each
// seed strikes a slightly different piece at a different place.
#pragma once
#include <cstdint>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

// A corrugated box: a dull, papery thump, the board's flutter and the hollow box's boom.
SoundClip MakeCardboardBoxHit(std::uint32_t seed);
// An empty steel drum: a booming shell that rings for half a second.
SoundClip MakeMetalBarrelHit(std::uint32_t seed);
// An aluminium truss section: the bright clank of thin tubes, each ringing at its own pitch.
SoundClip MakeMetalTrussHit(std::uint32_t seed);
// A pine plank: a hollow wooden knock.
SoundClip MakeWoodPlankHit(std::uint32_t seed);

}  // namespace sound_synth
