#include "engine/audio/sdl_mixer_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/storage.h"

namespace engine {

namespace {
constexpr int SampleRate = 44100;
constexpr int BufferSamples = 1024;
// Enough for a rack's hit sounds overlapping with the ball, the roll loop and the crowd.
constexpr int MixChannels = 32;

int MixVolume(float volume) { return static_cast<int>(ClampVolume(volume) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  if (deviceOpen) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks) {
      if (chunk != nullptr) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
  }
  if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::EnsureDevice() {
  if (deviceTried) return deviceOpen;
  deviceTried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError(std::string("No sound device (") + SDL_GetError() + "); the game plays silently.");
    return false;
  }
  subsystemStarted = true;
  if (Mix_OpenAudio(SampleRate, MIX_DEFAULT_FORMAT, 2, BufferSamples) != 0) {
    LogError(std::string("The sound device cannot be opened (") + Mix_GetError() +
             "); the game plays silently.");
    return false;
  }
  Mix_AllocateChannels(MixChannels);
  deviceOpen = true;
  return true;
}

Mix_Chunk* SdlMixerAudioBackend::Chunk(const AudioClip& clip) {
  if (clip.Name.empty() || !EnsureDevice()) return nullptr;
  auto found = chunks.find(clip.Name);
  if (found != chunks.end()) return found->second;

  Mix_Chunk* chunk = nullptr;
  std::error_code error;
  if (!std::filesystem::is_regular_file(Storage::ResourcePath(clip.Name), error)) {
    LogInfo("The sound " + clip.Name + " is not packaged; it stays silent.");
  } else if (auto bytes = Storage::LoadResource(clip.Name)) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) {
      LogError("The sound " + clip.Name + " cannot be decoded (" + Mix_GetError() +
               "); it stays silent.");
    }
  }
  chunks[clip.Name] = chunk;
  return chunk;
}

void SdlMixerAudioBackend::Preload(const AudioClip& clip) { Chunk(clip); }

void SdlMixerAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (chunk == nullptr) return;
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));  // all channels busy: the hit is dropped
}

AudioVoice SdlMixerAudioBackend::StartLoop(const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (chunk == nullptr) return {};
  int channel = Mix_PlayChannel(-1, chunk, -1);
  if (channel < 0) return {};
  Mix_Volume(channel, MixVolume(volume));
  return IssueVoice(channel);
}

void SdlMixerAudioBackend::StopLoop(const AudioVoice& voice) {
  // A stale voice's channel may be playing another sound by now: leave it alone.
  if (deviceOpen && RetireVoice(voice)) Mix_HaltChannel(voice.Channel);
}

void SdlMixerAudioBackend::SetLoopVolume(const AudioVoice& voice, float volume) {
  if (deviceOpen && IsCurrent(voice)) Mix_Volume(voice.Channel, MixVolume(volume));
}

}  // namespace engine
