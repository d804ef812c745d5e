#include "engine/audio/audio.h"

#include <atomic>

#include "engine/engine.h"

namespace engine {

AudioBackend::AudioBackend() {
  static std::atomic<std::uint64_t> lastSerial{0};
  serial = ++lastSerial;
}

AudioVoice AudioBackend::IssueVoice(int channel) {
  if (channel < 0) return {};
  auto index = static_cast<std::size_t>(channel);
  if (index >= generations.size()) {
    generations.resize(index + 1, 0);
    live.resize(index + 1, false);
  }
  live[index] = true;
  return {serial, channel, ++generations[index]};
}

int AudioBackend::FreeChannel() const {
  std::size_t channel = 0;
  while (channel < live.size() && live[channel]) ++channel;
  return static_cast<int>(channel);
}

bool AudioBackend::IsCurrent(const AudioVoice& voice) const {
  if (voice.Backend != serial || voice.Channel < 0) return false;
  auto index = static_cast<std::size_t>(voice.Channel);
  return index < generations.size() && live[index] && generations[index] == voice.Generation;
}

bool AudioBackend::RetireVoice(const AudioVoice& voice) {
  if (!IsCurrent(voice)) return false;
  live[static_cast<std::size_t>(voice.Channel)] = false;
  return true;
}

float ClampVolume(float volume) {
  if (!(volume > 0)) return 0;  // also catches NaN
  return volume < 1 ? volume : 1;
}

AudioBackend& Audio::Backend() { return Engine::Instance().Audio(); }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) { Engine::Instance().SetAudioBackend(std::move(backend)); }

AudioClip Audio::LoadClip(const std::string& name) {
  AudioClip clip{name};
  Backend().Preload(clip);
  return clip;
}

void OneShotAudioSource::PlayOneShot(const AudioClip* clip, float volume) {
  if (clip == nullptr || clip->Name.empty()) return;
  Audio::Backend().PlayOneShot(*clip, ClampVolume(volume));
}

LoopingAudioSource::~LoopingAudioSource() { Stop(); }

void LoopingAudioSource::SetClip(AudioClip newClip) {
  bool wasPlaying = playing;
  Stop();
  clip = std::move(newClip);
  if (wasPlaying) Play();
}

void LoopingAudioSource::Play() {
  if (playing) return;
  playing = true;
  if (clip.Name.empty()) return;  // a source without a clip plays silence
  voice = Audio::Backend().StartLoop(clip, volume);
}

void LoopingAudioSource::Stop() {
  if (!playing) return;
  playing = false;
  // A voice started on a backend that has since been replaced died with it; that backend's
  // successor does not know the voice and ignores it.
  if (voice.IsSome()) Audio::Backend().StopLoop(voice);
  voice = {};
}

void LoopingAudioSource::SetVolume(float value) {
  value = ClampVolume(value);
  if (value == volume) return;
  volume = value;
  if (playing && voice.IsSome()) Audio::Backend().SetLoopVolume(voice, volume);
}

void NullAudioBackend::Record(Event event) {
  if (isRecording) events.push_back(std::move(event));
}

void NullAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  std::lock_guard lock(mutex);
  Record({EventKind::OneShot, clip.Name, volume, {}});
}

AudioVoice NullAudioBackend::StartLoop(const AudioClip& clip, float volume) {
  std::lock_guard lock(mutex);
  AudioVoice voice = IssueVoice(FreeChannel());
  Record({EventKind::LoopStart, clip.Name, volume, voice});
  return voice;
}

void NullAudioBackend::StopLoop(const AudioVoice& voice) {
  std::lock_guard lock(mutex);
  if (RetireVoice(voice)) Record({EventKind::LoopStop, {}, 0, voice});
}

void NullAudioBackend::SetLoopVolume(const AudioVoice& voice, float volume) {
  std::lock_guard lock(mutex);
  if (IsCurrent(voice)) Record({EventKind::LoopVolume, {}, volume, voice});
}

std::vector<NullAudioBackend::Event> NullAudioBackend::Events() const {
  std::lock_guard lock(mutex);
  return events;
}

std::vector<NullAudioBackend::Event> NullAudioBackend::OneShots() const {
  std::lock_guard lock(mutex);
  std::vector<Event> result;
  for (const Event& e : events) {
    if (e.Kind == EventKind::OneShot) result.push_back(e);
  }
  return result;
}

void NullAudioBackend::Clear() {
  std::lock_guard lock(mutex);
  events.clear();
}

ScopedNullAudio::ScopedNullAudio() {
  auto fresh = std::make_unique<NullAudioBackend>(true);
  backend = fresh.get();
  Audio::SetBackend(std::move(fresh));
}

ScopedNullAudio::~ScopedNullAudio() { Audio::SetBackend(nullptr); }

}  // namespace engine
