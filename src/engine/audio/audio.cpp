#include "engine/audio/audio.h"

namespace engine {

namespace {
std::unique_ptr<AudioBackend>& CurrentBackend() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
  return backend;
}
}  // namespace

float ClampVolume(float volume) {
  if (!(volume > 0)) return 0;  // also catches NaN
  return volume < 1 ? volume : 1;
}

AudioBackend& Audio::Backend() { return *CurrentBackend(); }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  CurrentBackend() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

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
  AudioBackend& backend = Audio::Backend();
  voice = backend.StartLoop(clip, volume);
  voiceBackend = &backend;
}

void LoopingAudioSource::Stop() {
  if (!playing) return;
  playing = false;
  // A voice started on a backend that has since been replaced died with it.
  if (voice >= 0 && voiceBackend == &Audio::Backend()) Audio::Backend().StopLoop(voice);
  voice = -1;
  voiceBackend = nullptr;
}

void LoopingAudioSource::SetVolume(float value) {
  value = ClampVolume(value);
  if (value == volume) return;
  volume = value;
  if (playing && voice >= 0 && voiceBackend == &Audio::Backend()) {
    Audio::Backend().SetLoopVolume(voice, volume);
  }
}

void NullAudioBackend::Record(Event event) {
  if (isRecording) events.push_back(std::move(event));
}

void NullAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  std::lock_guard lock(mutex);
  Record({EventKind::OneShot, clip.Name, volume, -1});
}

int NullAudioBackend::StartLoop(const AudioClip& clip, float volume) {
  std::lock_guard lock(mutex);
  int voice = nextVoice++;
  Record({EventKind::LoopStart, clip.Name, volume, voice});
  return voice;
}

void NullAudioBackend::StopLoop(int voice) {
  std::lock_guard lock(mutex);
  Record({EventKind::LoopStop, {}, 0, voice});
}

void NullAudioBackend::SetLoopVolume(int voice, float volume) {
  std::lock_guard lock(mutex);
  Record({EventKind::LoopVolume, {}, volume, voice});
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
