// The engine's sound: clips loaded by name from the packaged resources, one-shot clips on a
// shared emitter and looping sources. A backend does the mixing: the null backend (headless
// runs and tests) plays nothing and records what it was asked to play; the SDL2_mixer backend
// plays through the sound device when there is a window.
#pragma once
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

class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  // Decodes the clip ahead of its first use; a missing clip logs one line and stays silent.
  virtual void Preload(const AudioClip& clip) = 0;
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  // Starts the clip looping; returns a voice for the calls below, or -1 when nothing plays.
  virtual int StartLoop(const AudioClip& clip, float volume) = 0;
  virtual void StopLoop(int voice) = 0;
  virtual void SetLoopVolume(int voice, float volume) = 0;
};

// The backend in use. Until one is set it is the null backend, so headless code needs no set-up.
class Audio {
public:
  static AudioBackend& Backend();
  // Replaces the backend; null restores a fresh null backend.
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // A clip by resource name, preloaded on the current backend.
  static AudioClip LoadClip(const std::string& name);
};

// The emitter of one-shot clips shared by the objects of a scene (all pins of a rack use one).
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
  int voice = -1;
  const AudioBackend* voiceBackend = nullptr;  // the backend the voice belongs to
};

// Plays nothing; keeps a list of what it was asked to do so tests can check sounds and pacing.
class NullAudioBackend : public AudioBackend {
public:
  enum class EventKind { OneShot, LoopStart, LoopStop, LoopVolume };
  struct Event {
    EventKind Kind;
    std::string Clip;  // empty for stop and volume events
    float Volume = 0;
    int Voice = -1;
  };

  // Only a recording backend (tests) keeps its events; the silent one of headless runs keeps
  // none, so a long run does not grow by every sound it would have played.
  explicit NullAudioBackend(bool isRecording = false) : isRecording(isRecording) {}

  void Preload(const AudioClip&) override {}
  void PlayOneShot(const AudioClip& clip, float volume) override;
  int StartLoop(const AudioClip& clip, float volume) override;
  void StopLoop(int voice) override;
  void SetLoopVolume(int voice, float volume) override;

  std::vector<Event> Events() const;
  // The one-shot events only, in order.
  std::vector<Event> OneShots() const;
  void Clear();

private:
  void Record(Event event);

  const bool isRecording;
  mutable std::mutex mutex;
  std::vector<Event> events;
  int nextVoice = 0;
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
