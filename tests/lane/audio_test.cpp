#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/sdl_mixer_audio_backend.h"
#include "engine/log.h"

namespace {

using Kind = engine::NullAudioBackend::EventKind;

TEST(Audio, NullBackendRecordsOneShotsWithClampedVolumes) {
  engine::ScopedNullAudio audio;
  engine::OneShotAudioSource emitter;
  engine::AudioClip hit = engine::Audio::LoadClip("sounds/pin_hit_1.wav");
  emitter.PlayOneShot(&hit, 0.4f);
  emitter.PlayOneShot(&hit, 3);
  emitter.PlayOneShot(&hit, -1);
  emitter.PlayOneShot(&hit, std::nanf(""));
  emitter.PlayOneShot(nullptr, 1);
  auto shots = audio.Backend().OneShots();
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].Clip, "sounds/pin_hit_1.wav");
  EXPECT_FLOAT_EQ(shots[0].Volume, 0.4f);
  EXPECT_FLOAT_EQ(shots[1].Volume, 1);
  EXPECT_FLOAT_EQ(shots[2].Volume, 0);
  EXPECT_FLOAT_EQ(shots[3].Volume, 0);
}

// Headless runs play through the default silent backend for thousands of games: it must not keep
// what it was asked to play (it once grew a headless run by about 0.5 MB a game).
TEST(Audio, DefaultSilentBackendKeepsNothing) {
  engine::Audio::SetBackend(nullptr);
  auto* silent = dynamic_cast<engine::NullAudioBackend*>(&engine::Audio::Backend());
  ASSERT_NE(silent, nullptr);
  engine::OneShotAudioSource emitter;
  engine::AudioClip hit = engine::Audio::LoadClip("sounds/pin_hit_1.wav");
  engine::LoopingAudioSource roll(engine::AudioClip{"sounds/ball_roll.wav"});
  roll.Play();
  for (int i = 0; i < 100; ++i) {
    emitter.PlayOneShot(&hit, 0.5f);
    roll.SetVolume(static_cast<float>(i % 10) / 10);
  }
  roll.Stop();
  EXPECT_TRUE(silent->Events().empty());
}

TEST(Audio, LoopingSourceStartsStopsAndChangesVolume) {
  engine::ScopedNullAudio audio;
  engine::LoopingAudioSource roll(engine::AudioClip{"sounds/ball_roll.wav"});
  EXPECT_FALSE(roll.IsPlaying());
  roll.SetVolume(0.2f);
  roll.Play();
  roll.Play();  // already playing: no second voice
  EXPECT_TRUE(roll.IsPlaying());
  roll.SetVolume(0.7f);
  roll.SetVolume(0.7f);  // unchanged: nothing sent
  roll.Stop();
  roll.Stop();
  EXPECT_FALSE(roll.IsPlaying());
  auto events = audio.Backend().Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].Kind, Kind::LoopStart);
  EXPECT_FLOAT_EQ(events[0].Volume, 0.2f);
  EXPECT_EQ(events[1].Kind, Kind::LoopVolume);
  EXPECT_FLOAT_EQ(events[1].Volume, 0.7f);
  EXPECT_EQ(events[2].Kind, Kind::LoopStop);
  EXPECT_EQ(events[2].Voice, events[0].Voice);
}

TEST(Audio, SourceOutlivingItsBackendStopsQuietly) {
  engine::LoopingAudioSource roll(engine::AudioClip{"sounds/ball_roll.wav"});
  {
    engine::ScopedNullAudio first;
    roll.Play();
  }
  engine::ScopedNullAudio second;
  roll.Stop();  // its voice died with the first backend: nothing reaches the second
  EXPECT_TRUE(second.Backend().Events().empty());
  EXPECT_FALSE(roll.IsPlaying());
}

// A mixer with one channel, as a busy device reuses its channels: every loop gets channel 0.
class OneChannelBackend : public engine::AudioBackend {
public:
  void Preload(const engine::AudioClip&) override {}
  void PlayOneShot(const engine::AudioClip&, float) override {}
  engine::AudioVoice StartLoop(const engine::AudioClip&, float) override { return IssueVoice(0); }
  void StopLoop(const engine::AudioVoice& voice) override { stops += RetireVoice(voice); }
  void SetLoopVolume(const engine::AudioVoice& voice, float) override { volumes += IsCurrent(voice); }
  int stops = 0, volumes = 0;
};

TEST(Audio, StaleVoiceCannotTouchTheSoundThatReusedItsChannel) {
  OneChannelBackend backend;
  engine::AudioClip roll{"sounds/ball_roll.wav"};
  engine::AudioVoice first = backend.StartLoop(roll, 1);
  backend.StopLoop(first);
  engine::AudioVoice second = backend.StartLoop(roll, 1);
  EXPECT_EQ(second.Channel, first.Channel);
  EXPECT_NE(second, first);
  backend.StopLoop(first);  // stale: the second loop keeps playing
  backend.SetLoopVolume(first, 0.5f);
  EXPECT_EQ(backend.stops, 1);
  EXPECT_EQ(backend.volumes, 0);
  backend.SetLoopVolume(second, 0.5f);
  backend.StopLoop(second);
  EXPECT_EQ(backend.stops, 2);
  EXPECT_EQ(backend.volumes, 1);

  // Another backend never takes this one's voices for its own, wherever it lives in memory.
  OneChannelBackend other;
  engine::AudioVoice third = backend.StartLoop(roll, 1);
  other.StopLoop(third);
  EXPECT_EQ(other.stops, 0);
}

TEST(Audio, MixerBackendWithoutTheClipLogsOnceAndStaysSilent) {
  // SDL's dummy driver stands in for a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::LogCapture log;
  {
    auto backend = std::make_unique<engine::SdlMixerAudioBackend>();
    engine::AudioClip missing{"sounds/no_such_clip.wav"};
    backend->PlayOneShot(missing, 1);
    backend->PlayOneShot(missing, 1);
    EXPECT_FALSE(backend->StartLoop(missing, 1).IsSome());
    backend->StopLoop({});
  }
  int lines = 0;
  for (const auto& line : log.Lines()) lines += line.Text.find("no_such_clip") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
