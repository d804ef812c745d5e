#include "sound_synth/sound_set.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/log.h"
#include "engine/storage.h"
#include "sound_synth/ball_sounds.h"
#include "sound_synth/block_sounds.h"
#include "sound_synth/crowd_sounds.h"
#include "sound_synth/levels.h"
#include "sound_synth/pin_sounds.h"
#include "sound_synth/ui_sounds.h"
#include "sound_synth/wav_file.h"

namespace sound_synth {
namespace {
// Every clip peaks just under −1 dBFS, with a little room for rounding to 16 bits.
constexpr double FullPeakDb = -1.1;
// The chime plays over the menu at full volume, so it sits a little lower; the click lower still.
constexpr double ChimePeakDb = -4.0;
constexpr double ClickPeakDb = -10.0;
constexpr int PinHitVariations = 8;
constexpr int PinHitLaneVariations = 4;
// Each kind of structure piece cycles through its own clips (the mini-game's block sounds).
constexpr int BlockHitVariations = 4;

std::string Numbered(const std::string& name, int index) { return name + "_" + std::to_string(index); }
}  // namespace

const std::vector<ClipRecipe>& SoundClipRecipes() {
  static const std::vector<ClipRecipe> recipes = [] {
    std::vector<ClipRecipe> list;
    // Pin sounds all go into one list of hit clips that the game cycles through, so they share
    // one loudness whatever the pin hit.
    for (int i = 0; i < PinHitVariations; ++i) {
      list.push_back({Numbered("pin_hit", i), 1001u + static_cast<std::uint32_t>(i), MakePinHit, "pin", FullPeakDb,
                      false});
    }
    for (int i = 0; i < PinHitLaneVariations; ++i) {
      list.push_back({Numbered("pin_hit_lane", i), 2001u + static_cast<std::uint32_t>(i), MakePinHitLane, "pin",
                      FullPeakDb, false});
    }
    // Each kind of piece keeps one loudness across its clips; the kinds differ (a drum is louder
    // than a box), and the game scales each hit by its impact.
    const std::pair<const char*, std::function<SoundClip(std::uint32_t)>> blocks[] = {
        {"block_cardboard_box_hit", MakeCardboardBoxHit},
        {"block_metal_barrel_hit", MakeMetalBarrelHit},
        {"block_metal_truss_hit", MakeMetalTrussHit},
        {"block_wood_plank_hit", MakeWoodPlankHit},
    };
    std::uint32_t blockSeed = 6001;
    for (const auto& [name, make] : blocks) {
      for (int i = 0; i < BlockHitVariations; ++i) {
        list.push_back({Numbered(name, i), blockSeed++, make, name, FullPeakDb, false});
      }
      blockSeed += 100;
    }
    list.push_back({"ball_hit_lane", 3001, MakeBallHitLane, "", FullPeakDb, false});
    list.push_back({"ball_roll_loop", 3002, MakeBallRollLoop, "", FullPeakDb, true});
    list.push_back({"ball_hit_rear_cushion", 3003, MakeBallHitRearCushion, "", FullPeakDb, false});
    // Cheers stand in for each other, and so do claps, so each kind keeps one loudness too.
    list.push_back({"crowd_cheer_0", 4001, MakeCrowdCheer, "crowd_cheer", FullPeakDb, false});
    list.push_back({"crowd_cheer_1", 4002, MakeCrowdCheer, "crowd_cheer", FullPeakDb, false});
    list.push_back({"crowd_clap_0", 4101, MakeCrowdClap, "crowd_clap", FullPeakDb, false});
    list.push_back({"crowd_clap_1", 4102, MakeCrowdClap, "crowd_clap", FullPeakDb, false});
    list.push_back({"opponent_connected", 5001, MakeOpponentConnectedChime, "", ChimePeakDb, false});
    list.push_back({"ui_click", 5002, MakeUiClick, "", ClickPeakDb, false});
    return list;
  }();
  return recipes;
}

std::vector<GeneratedClip> GenerateSoundSet() {
  std::vector<GeneratedClip> clips;
  for (const ClipRecipe& recipe : SoundClipRecipes()) {
    clips.push_back({recipe, recipe.Make(recipe.Seed)});
  }
  std::map<std::string, std::vector<GeneratedClip*>> groups;
  for (GeneratedClip& generated : clips) {
    if (generated.Recipe.LoudnessGroup.empty()) {
      NormalisePeak(generated.Clip, generated.Recipe.PeakDb);
    } else {
      groups[generated.Recipe.LoudnessGroup].push_back(&generated);
    }
  }
  for (auto& [name, members] : groups) {
    std::vector<SoundClip*> sounds;
    double peakDb = 0;
    for (GeneratedClip* member : members) {
      sounds.push_back(&member->Clip);
      peakDb = std::min(peakDb, member->Recipe.PeakDb);
    }
    NormaliseLoudnessTogether(sounds, peakDb);
  }
  return clips;
}

bool WriteSoundSet(const std::vector<GeneratedClip>& clips, const std::filesystem::path& folder) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const GeneratedClip& generated : clips) {
    const std::string fileName = generated.Recipe.Name + ".wav";
    const std::filesystem::path path = folder / fileName;
    if (!engine::Storage::WriteFileAtomically(path, EncodeWav(generated.Clip))) {
      engine::LogError("Save " + path.string() + " failed.");
      return false;
    }
    list.push_back({
        {"name", generated.Recipe.Name},
        {"resource", "sounds/" + fileName},
        {"channels", generated.Clip.Channels},
        {"frames", generated.Clip.Frames()},
        {"duration_seconds", generated.Clip.Seconds()},
        {"loop", generated.Recipe.Loops},
    });
  }
  const nlohmann::ordered_json manifest = {
      {"sample_rate", SampleRate},
      {"bits_per_sample", 16},
      {"clips", list},
  };
  const std::string text = manifest.dump(2) + "\n";
  const std::filesystem::path path = folder / "manifest.json";
  if (!engine::Storage::WriteFileAtomically(
          path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))) {
    engine::LogError("Save " + path.string() + " failed.");
    return false;
  }
  return true;
}

}  // namespace sound_synth
