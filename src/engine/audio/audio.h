// The engine's sound: clips loaded by name from the packaged resources, one-shot clips on a
// shared emitter and looping sources. A backend does the mixing: the null backend (headless
// runs and tests) plays nothing and records what it was asked to play; the SDL2_mixer backend
// plays through the sound device when there is a window.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound by its resource name (a WAV file under the packaged resources, e.g.
// "sounds/pin_hit_1.wav"). Clips are plain handles; each backend keeps its own decoded data.
struct AudioClip {
  std::string Name;
};

// A looping voice as its backend handed it out: the backend's serial, the mixing channel and the
// channel's generation. A handle kept past its backend, or past the stop that freed its channel
// for another sound, no longer matches and is ignored, so it can never silence someone else's
// sound. The default handle is no voice.
struct AudioVoice {
  std::uint64_t Backend = 0;  // serial of the backend that started it; 0: none
  int Channel = -1;
  std::uint32_t Generation = 0;
  bool IsSome() const { return Backend != 0 && Channel >= 0; }
  bool operator==(const AudioVoice&) const = default;
};

class AudioBackend {
public:
  AudioBackend();
  virtual ~AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;
  // Unique for the life of the program, unlike the backend's address.
  std::uint64_t Serial() const { return serial; }

  // Decodes the clip ahead of its first use; a missing clip logs one line and stays silent.
  virtual void Preload(const AudioClip& clip) = 0;
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  // Starts the clip looping; returns the voice for the calls below (no voice when nothing plays).
  virtual AudioVoice StartLoop(const AudioClip& clip, float volume) = 0;
  // Both ignore a voice that is not this backend's current one on its channel.
  virtual void StopLoop(const AudioVoice& voice) = 0;
  virtual void SetLoopVolume(const AudioVoice& voice, float volume) = 0;

protected:
  // A new generation of the channel, handed out as a voice.
  AudioVoice IssueVoice(int channel);
  // The lowest channel with no live voice, for a backend that numbers its own channels.
  int FreeChannel() const;
  // Whether the voice is this backend's live one on its channel.
  bool IsCurrent(const AudioVoice& voice) const;
  // Ends the voice (its channel's next voice gets a new generation); false when it was stale.
  bool RetireVoice(const AudioVoice& voice);

private:
  std::uint64_t serial;
  std::vector<std::uint32_t> generations;  // by channel
  std::vector<bool> live;                  // by channel
};

// The engine's backend (Engine::Audio). Until one is set it is the null backend, so headless
// code needs no set-up.
class Audio {
public:
  static AudioBackend& Backend();
  // Replaces the backend; null restores a fresh null backend.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // A clip by resource name, preloaded on the current backend.
  static AudioClip LoadClip(const std::string& name);
};

// The emitter of one-shot clips shared by the objects of a scene (all the objects of one kind share one).
class OneShotAudioSource {
public:
  // Plays the clip once at a volume in 0 … 1 (clamped). A null clip plays nothing.
  void PlayOneShot(const AudioClip* clip, float volume);
};

// A looping sound that can be started, stopped and changed in volume (the ball's roll).
class LoopingAudioSource {
public:
  LoopingAudioSource() = default;
  explicit LoopingAudioSource(AudioClip clip) : clip(std::move(clip)) {}
  ~LoopingAudioSource();
  LoopingAudioSource(const LoopingAudioSource&) = delete;
  LoopingAudioSource& operator=(const LoopingAudioSource&) = delete;

  void SetClip(AudioClip newClip);
  void Play();
  void Stop();
  bool IsPlaying() const { return playing; }
  // Volume in 0 … 1 (clamped); applies at once when playing and to the next Play otherwise.
  void SetVolume(float value);
  float Volume() const { return volume; }

private:
  AudioClip clip;
  float volume = 1;
  bool playing = false;
  AudioVoice voice;
};

// Plays nothing; keeps a list of what it was asked to do so tests can check sounds and pacing.
class NullAudioBackend : public AudioBackend {
public:
  enum class EventKind { OneShot, LoopStart, LoopStop, LoopVolume };
  struct Event {
    EventKind Kind;
    std::string Clip;  // empty for stop and volume events
    float Volume = 0;
    AudioVoice Voice;
  };

  // Only a recording backend (tests) keeps its events; the silent one of headless runs keeps
  // none, so a long run does not grow by every sound it would have played.
  explicit NullAudioBackend(bool isRecording = false) : isRecording(isRecording) {}

  void Preload(const AudioClip&) override {}
  void PlayOneShot(const AudioClip& clip, float volume) override;
  AudioVoice StartLoop(const AudioClip& clip, float volume) override;
  void StopLoop(const AudioVoice& voice) override;
  void SetLoopVolume(const AudioVoice& voice, float volume) override;

  std::vector<Event> Events() const;
  // The one-shot events only, in order.
  std::vector<Event> OneShots() const;
  void Clear();

private:
  void Record(Event event);

  const bool isRecording;
  mutable std::mutex mutex;
  std::vector<Event> events;
};

// Installs a fresh recording null backend for the life of a test and hands it out.
class ScopedNullAudio {
public:
  ScopedNullAudio();
  ~ScopedNullAudio();
  ScopedNullAudio(const ScopedNullAudio&) = delete;
  ScopedNullAudio& operator=(const ScopedNullAudio&) = delete;
  NullAudioBackend& Backend() { return *backend; }

private:
  NullAudioBackend* backend;
};

// Clamps a volume to 0 … 1; anything not a number is silence.
float ClampVolume(float volume);

}  // namespace engine
