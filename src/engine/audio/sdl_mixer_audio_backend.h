// Plays sound through SDL2_mixer. The device opens on first use; when there is no device, or a
// clip file is missing or unreadable, one log line says so and that sound stays silent.
#pragma once
#include <map>
#include <string>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
  SdlMixerAudioBackend() = default;
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void Preload(const AudioClip& clip) override;
  void PlayOneShot(const AudioClip& clip, float volume) override;
  AudioVoice StartLoop(const AudioClip& clip, float volume) override;
  void StopLoop(const AudioVoice& voice) override;
  void SetLoopVolume(const AudioVoice& voice, float volume) override;

private:
  bool EnsureDevice();
  // The decoded clip, loading it on first use; null when it cannot be played.
  Mix_Chunk* Chunk(const AudioClip& clip);

  bool deviceTried = false;
  bool deviceOpen = false;
  bool subsystemStarted = false;
  std::map<std::string, Mix_Chunk*> chunks;  // null entries remember clips that failed
};

}  // namespace engine
