// The crowd behind the lanes, in stereo: cheers for a strike (many shouting voices over the
// murmur of the hall, swelling and dying away) and applause for a spare (many people clapping,
// each at their own pace). Both sound in the same large, hard room.
#pragma once
#include <cstdint>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

SoundClip MakeCrowdCheer(std::uint32_t seed);
SoundClip MakeCrowdClap(std::uint32_t seed);

}  // namespace sound_synth
