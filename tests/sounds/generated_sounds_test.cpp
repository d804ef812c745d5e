// The sound set as the build makes it: `sixtyfeet-tool assets generate` is run once per test
// program and its files are read back and measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "signal_measures.h"
#include "tool_run.h"
#include "wav_reader.h"

namespace {
constexpr double PeakLimitDb = -1.0;

class GeneratedSounds : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder = new std::filesystem::path(FreshFolder("generated"));
    const ToolRun run = RunTool({"assets", "generate", "--out", folder->string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    clips = new std::map<std::string, WavClip>;
    for (const auto& entry : std::filesystem::directory_iterator(*folder / "sounds")) {
      if (entry.path().extension() != ".wav") {
        continue;
      }
      std::string error;
      auto clip = ParseWav(ReadBytes(entry.path()), error);
      ASSERT_TRUE(clip.has_value()) << entry.path() << ": " << error;
      (*clips)[entry.path().stem().string()] = *clip;
    }
  }

  static void TearDownTestSuite() {
    std::filesystem::remove_all(*folder);
    delete folder;
    delete clips;
  }

  void SetUp() override {
    if (clips == nullptr || clips->empty()) {
      GTEST_SKIP() << "the sound set was not generated";
    }
  }

  static const WavClip& Clip(const std::string& name) {
    const auto found = clips->find(name);
    if (found == clips->end()) {
      ADD_FAILURE() << "no clip " << name;
      static const WavClip empty;
      return empty;
    }
    return found->second;
  }

  // Every clip whose name is the prefix and a number: pin_hit_0, pin_hit_1, …
  static std::vector<std::string> Numbered(const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& [name, clip] : *clips) {
      const std::string tail = name.substr(std::min(name.size(), prefix.size() + 1));
      if (name.starts_with(prefix + "_") && !tail.empty() &&
          std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        names.push_back(name);
      }
    }
    return names;
  }

  static std::vector<std::vector<double>> Channels(const WavClip& clip) {
    std::vector<std::vector<double>> channels;
    for (int c = 0; c < clip.Channels; ++c) {
      channels.push_back(clip.Channel(c));
    }
    return channels;
  }

  static inline std::filesystem::path* folder = nullptr;
  static inline std::map<std::string, WavClip>* clips = nullptr;
};

TEST_F(GeneratedSounds, ManifestListsEveryClipWithItsDuration) {
  const auto text = ReadBytes(*folder / "sounds" / "manifest.json");
  const auto manifest = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  ASSERT_FALSE(manifest.is_discarded());
  EXPECT_EQ(manifest.value("sample_rate", 0), 44100);

  std::vector<std::string> listed;
  for (const auto& entry : manifest.at("clips")) {
    const std::string name = entry.at("name");
    listed.push_back(name);
    const WavClip& clip = Clip(name);
    EXPECT_EQ(entry.at("resource"), "sounds/" + name + ".wav");
    EXPECT_EQ(entry.at("channels"), clip.Channels) << name;
    EXPECT_EQ(entry.at("frames"), clip.Frames()) << name;
    EXPECT_NEAR(entry.at("duration_seconds").get<double>(), clip.Seconds(), 1e-6) << name;
    EXPECT_EQ(entry.at("loop"), name == "ball_roll_loop") << name;
  }
  std::vector<std::string> onDisk;
  for (const auto& [name, clip] : *clips) {
    onDisk.push_back(name);
  }
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, onDisk);

  for (const char* name : {"ball_hit_lane", "ball_roll_loop", "ball_hit_rear_cushion", "opponent_connected",
                           "ui_click", "crowd_cheer_0", "crowd_cheer_1", "crowd_clap_0", "pin_hit_0",
                           "pin_hit_lane_0"}) {
    EXPECT_TRUE(clips->contains(name)) << name;
  }
  EXPECT_GE(Numbered("pin_hit").size(), 6u);
  EXPECT_GE(Numbered("pin_hit_lane").size(), 2u);
}

TEST_F(GeneratedSounds, EveryClipIsAudiblePcmThatNeverClips) {
  for (const auto& [name, clip] : *clips) {
    SCOPED_TRACE(name);
    EXPECT_EQ(clip.SampleRate, 44100);
    EXPECT_EQ(clip.BitsPerSample, 16);
    EXPECT_EQ(clip.Channels, name.starts_with("crowd_") ? 2 : 1);
    EXPECT_GT(clip.Seconds(), 0.02);
    double peak = -200;
    for (const auto& channel : Channels(clip)) {
      peak = std::max(peak, PeakDb(channel));
      // A sustained sound averages out to zero; an offset would only waste headroom. (A short
      // low thud has a small true mean of its own, so only long clips are held to this.)
      if (clip.Seconds() >= 2.0) {
        double sum = 0;
        for (double s : channel) {
          sum += s;
        }
        EXPECT_LT(std::fabs(sum / static_cast<double>(channel.size())), 1e-3) << "DC offset";
      }
    }
    EXPECT_LE(peak, PeakLimitDb);
    EXPECT_GE(peak, -14.0) << "too quiet to be heard over the game";
    if (name != "ball_roll_loop") {
      // One-shot clips start and end at silence, so they never click on or off.
      for (const auto& channel : Channels(clip)) {
        EXPECT_LE(std::fabs(channel.front()), 0.001);
        EXPECT_LE(std::fabs(channel.back()), 0.001);
      }
    }
  }
}

TEST_F(GeneratedSounds, TwoRunsGiveIdenticalBytes) {
  const auto again = FreshFolder("again");
  ASSERT_EQ(RunTool({"assets", "generate", "--out", again.string(), "--only", "sounds"}).ExitCode, 0);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(*folder / "sounds")) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto first = ReadBytes(entry.path());
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == ReadBytes(again / "sounds" / entry.path().filename()));
    ++files;
  }
  EXPECT_EQ(files, clips->size() + 1);  // the clips and the manifest
  std::filesystem::remove_all(again);
}

TEST_F(GeneratedSounds, RollLoopIsALowRumbleThatJoinsItsStartWithoutAJump) {
  const WavClip& clip = Clip("ball_roll_loop");
  const std::vector<double> s = clip.Mono();
  ASSERT_GT(s.size(), 44100u);
  const std::size_t n = s.size();

  // Played on repeat, the step from the last sample to the first must look like any other step,
  // and so must the change of slope there.
  double stepPower = 0;
  double bendPower = 0;
  for (std::size_t i = 2; i < n; ++i) {
    stepPower += std::pow(s[i] - s[i - 1], 2);
    bendPower += std::pow(s[i] - 2 * s[i - 1] + s[i - 2], 2);
  }
  const double stepRms = std::sqrt(stepPower / static_cast<double>(n - 2));
  const double bendRms = std::sqrt(bendPower / static_cast<double>(n - 2));
  EXPECT_LE(std::fabs(s[0] - s[n - 1]), 4 * stepRms);
  EXPECT_LE(std::fabs(s[0] - (2 * s[n - 1] - s[n - 2])), 4 * bendRms);
  // Nor may the level change across the join.
  EXPECT_NEAR(WindowRmsDb(s, 0, 0.2), WindowRmsDb(s, clip.Seconds() - 0.2, 0.2), 3.0);

  const auto spectrum = PowerSpectrum(s, 0, clip.Seconds());
  EXPECT_GE(EnergyFraction(spectrum, 0, 300), 0.8);
  // A rumble that a small speaker still plays something of.
  EXPECT_GE(EnergyFraction(spectrum, 250, 2000), 0.01);
  // It does not fade out or pulse hard: every second is within a few dB of the others.
  for (double t = 0; t + 1 <= clip.Seconds(); t += 1) {
    EXPECT_NEAR(WindowRmsDb(s, t, 1), WindowRmsDb(s, 0, clip.Seconds()), 3.0) << "second " << t;
  }
}

TEST_F(GeneratedSounds, PinHitsRingLikeStruckWoodAndDieWithinHalfASecond) {
  std::vector<std::string> all = Numbered("pin_hit");
  const std::vector<std::string> lane = Numbered("pin_hit_lane");
  all.insert(all.end(), lane.begin(), lane.end());
  for (const auto& name : all) {
    SCOPED_TRACE(name);
    const std::vector<double> s = Clip(name).Mono();
    EXPECT_LE(WindowRmsDb(s, 0.5, 0.05), LoudestWindowDb(s) - 40);
    EXPECT_LE(Clip(name).Seconds(), 1.0);
  }
  for (const auto& name : Numbered("pin_hit")) {
    SCOPED_TRACE(name);
    const std::vector<double> s = Clip(name).Mono();
    const auto spectrum = PowerSpectrum(s, 0, 0.3);
    // A wooden "tock": its strongest resonance and the balance of its energy in the mid range,
    // neither a thud nor a hiss.
    EXPECT_GE(PeakHz(spectrum), 400);
    EXPECT_LE(PeakHz(spectrum), 4000);
    EXPECT_GE(CentroidHz(spectrum), 600);
    EXPECT_LE(CentroidHz(spectrum), 4000);
    EXPECT_LE(EnergyFraction(spectrum, 0, 300), 0.1);
    // The ring is tonal: a few modes stand far above the spectrum's floor.
    const double peakPower = *std::max_element(spectrum.begin() + 1, spectrum.end());
    std::vector<double> sorted(spectrum.begin() + 1, spectrum.end());
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    EXPECT_GE(10 * std::log10(peakPower / sorted[sorted.size() / 2]), 30.0);
  }
}

TEST_F(GeneratedSounds, PinHitVariationsDifferButShareOneLoudness) {
  std::vector<std::string> all = Numbered("pin_hit");
  const std::vector<std::string> lane = Numbered("pin_hit_lane");
  all.insert(all.end(), lane.begin(), lane.end());
  ASSERT_GE(all.size(), 2u);
  std::vector<double> loudness;
  for (const auto& name : all) {
    loudness.push_back(MaxMomentaryLoudnessDb(Channels(Clip(name))));
  }
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LE(*loudest - *quietest, 0.5);

  // No two variations are the same sound: their correlation stays well below one.
  for (std::size_t a = 0; a < all.size(); ++a) {
    for (std::size_t b = a + 1; b < all.size(); ++b) {
      const auto x = Clip(all[a]).Mono();
      const auto y = Clip(all[b]).Mono();
      double xy = 0, xx = 0, yy = 0;
      for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
      }
      EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.8) << all[a] << " and " << all[b];
    }
  }
}

TEST_F(GeneratedSounds, PinOnLaneCarriesTheLaneThumpUnderThePinRing) {
  double pinLow = 0;
  for (const auto& name : Numbered("pin_hit")) {
    pinLow += EnergyFraction(PowerSpectrum(Clip(name).Mono(), 0, 0.4), 0, 300);
  }
  pinLow /= static_cast<double>(Numbered("pin_hit").size());
  for (const auto& name : Numbered("pin_hit_lane")) {
    SCOPED_TRACE(name);
    const auto spectrum = PowerSpectrum(Clip(name).Mono(), 0, 0.4);
    EXPECT_GE(EnergyFraction(spectrum, 0, 300), pinLow + 0.2);
    EXPECT_GE(EnergyFraction(spectrum, 400, 8000), 0.05) << "the pin's own ring is missing";
  }
}

TEST_F(GeneratedSounds, BallSoundsAreLowThuds) {
  for (const char* name : {"ball_hit_lane", "ball_hit_rear_cushion"}) {
    SCOPED_TRACE(name);
    const WavClip& clip = Clip(name);
    const std::vector<double> s = clip.Mono();
    EXPECT_GE(EnergyFraction(PowerSpectrum(s, 0, clip.Seconds()), 0, 500), 0.8);
    EXPECT_LE(WindowRmsDb(s, clip.Seconds() - 0.1, 0.1), LoudestWindowDb(s) - 40) << "does not die away";
  }
  // Into the pit: the cushion's thump, then the ball dropping to the pit floor a moment later.
  const std::vector<double> pit = Clip("ball_hit_rear_cushion").Mono();
  double dip = 0;
  double second = -200;
  for (double t = 0.05; t < 0.5; t += 0.01) {
    const double level = WindowRmsDb(pit, t, 0.02);
    if (dip == 0 || level < dip) {
      dip = level;
    }
    second = std::max(second, level - dip);
  }
  EXPECT_GE(second, 6.0) << "no second impact after the cushion";
}

TEST_F(GeneratedSounds, CheersSwellAndDecayInStereo) {
  const std::vector<std::string> cheers = Numbered("crowd_cheer");
  ASSERT_GE(cheers.size(), 2u);
  std::vector<double> loudness;
  for (const auto& name : cheers) {
    SCOPED_TRACE(name);
    const WavClip& clip = Clip(name);
    EXPECT_GE(clip.Seconds(), 2.0);
    const std::vector<double> s = clip.Mono();
    // Swell: the first moment is well below the peak, which comes early but not at once.
    double loudestAt = 0;
    for (double t = 0; t + 0.1 <= clip.Seconds(); t += 0.05) {
      if (WindowRmsDb(s, t, 0.1) > WindowRmsDb(s, loudestAt, 0.1)) {
        loudestAt = t;
      }
    }
    EXPECT_GE(loudestAt, 0.1);
    EXPECT_LE(loudestAt, clip.Seconds() / 2);
    EXPECT_LE(WindowRmsDb(s, 0, 0.05), WindowRmsDb(s, loudestAt, 0.1) - 6);
    // Decay: the end is far below the peak.
    EXPECT_LE(WindowRmsDb(s, clip.Seconds() - 0.3, 0.3), WindowRmsDb(s, loudestAt, 0.1) - 25);
    // Voices: the energy lies where voices have it.
    EXPECT_GE(EnergyFraction(PowerSpectrum(s, 0, clip.Seconds()), 200, 4000), 0.8);
    // Many voices spread across the room, so the two ears hear different mixtures.
    const auto left = clip.Channel(0);
    const auto right = clip.Channel(1);
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
      lr += left[i] * right[i];
      ll += left[i] * left[i];
      rr += right[i] * right[i];
    }
    EXPECT_LT(lr / std::sqrt(ll * rr), 0.9);
    loudness.push_back(MaxMomentaryLoudnessDb(Channels(clip)));
  }
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LE(*loudest - *quietest, 0.5);
}

TEST_F(GeneratedSounds, ClapsAreManySharpClapsNotAWashOfNoise) {
  const std::vector<std::string> claps = Numbered("crowd_clap");
  ASSERT_GE(claps.size(), 1u);
  for (const auto& name : claps) {
    SCOPED_TRACE(name);
    const WavClip& clip = Clip(name);
    EXPECT_GE(clip.Seconds(), 1.5);
    const std::vector<double> left = clip.Channel(0);
    // Sharp, separate claps make the waveform far peakier than steady noise (kurtosis 3).
    EXPECT_GE(Kurtosis(left, 0.3, 1.5), 4.5);
    const auto spectrum = PowerSpectrum(clip.Mono(), 0, clip.Seconds());
    EXPECT_GE(CentroidHz(spectrum), 1000);
    EXPECT_LE(CentroidHz(spectrum), 5000);
    // The applause goes on for a while rather than being a single clap.
    const std::vector<double> s = clip.Mono();
    EXPECT_GE(WindowRmsDb(s, 1.0, 0.5), LoudestWindowDb(s) - 10);
  }
}

TEST_F(GeneratedSounds, ChimeRisesFromOneNoteToAHigherOne) {
  const WavClip& clip = Clip("opponent_connected");
  const std::vector<double> s = clip.Mono();
  const double first = PeakHz(PowerSpectrum(s, 0.0, 0.12));
  const double second = PeakHz(PowerSpectrum(s, 0.3, 0.9));
  EXPECT_GE(first, 300);
  EXPECT_LE(second, 3000);
  EXPECT_GE(second, first * 1.2);
  EXPECT_LE(clip.Seconds(), 3.0);
}

TEST_F(GeneratedSounds, UiClickIsShortAndSoft) {
  const WavClip& clip = Clip("ui_click");
  const std::vector<double> s = clip.Mono();
  EXPECT_LE(clip.Seconds(), 0.1);
  EXPECT_LE(PeakDb(s), -6.0);
  EXPECT_LE(WindowRmsDb(s, clip.Seconds() - 0.01, 0.01), PeakDb(s) - 40);
}

}  // namespace
