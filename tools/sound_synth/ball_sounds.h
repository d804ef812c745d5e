// The ball's sounds: landing on the lane, rolling down it, and hitting the rear cushion and the
// pit. A ball weighs six or seven kilograms, so its contacts last milliseconds and sound low.
#pragma once
#include <cstdint>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

// The thud of the ball set down or lofted onto the lane.
SoundClip MakeBallHitLane(std::uint32_t seed);
// A low rumble that loops without a seam: its last sample runs straight into its first.
SoundClip MakeBallRollLoop(std::uint32_t seed);
// The ball hitting the padded rear cushion and dropping onto the pit floor.
SoundClip MakeBallHitRearCushion(std::uint32_t seed);

// Length of the roll loop and of the crossfade that joins its ends.
constexpr double RollLoopSeconds = 3.0;
constexpr double RollCrossfadeSeconds = 0.3;

}  // namespace sound_synth
