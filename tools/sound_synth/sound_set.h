// The game's whole set of sound clips: which clips exist, the seed that fixes each one, how
// their levels are set, and writing them as WAV files with a manifest.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sound_synth/sound_clip.h"

namespace sound_synth {

struct ClipRecipe {
  std::string Name;  // file name without ".wav"
  std::uint32_t Seed;
  std::function<SoundClip(std::uint32_t seed)> Make;
  // Clips of one group are brought to the same loudness (the pin hits); an empty group means the
  // clip's own peak is set to PeakDb.
  std::string LoudnessGroup;
  double PeakDb;
  bool Loops;
};

struct GeneratedClip {
  ClipRecipe Recipe;
  SoundClip Clip;
};

const std::vector<ClipRecipe>& SoundClipRecipes();

// Synthesises every clip and sets its level.
std::vector<GeneratedClip> GenerateSoundSet();

// Writes every clip as "<folder>/<name>.wav" and the list of them as "<folder>/manifest.json".
// Returns false, after logging which file failed, when something could not be written.
[[nodiscard]] bool WriteSoundSet(const std::vector<GeneratedClip>& clips, const std::filesystem::path& folder);

}  // namespace sound_synth
