// The signal-processing pieces the sounds are built from: filters, a modal resonator, a
// band-limited sawtooth, contact pulses and a small room reverb. All state is double precision so
// long clips stay stable; every piece runs one sample at a time.
#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/random.h"
#include "sound_synth/sound_clip.h"

namespace sound_synth {

constexpr double Pi = 3.14159265358979323846;

// Linear gain of a level in decibels, and back.
double DbToGain(double db);
double GainToDb(double gain);

// White noise in -1 … 1 from a seeded generator.
double Noise(engine::Random& random);
// A uniform number in [low, high] as double.
double Uniform(engine::Random& random, double low, double high);

// A second-order section with the coefficients of the Audio EQ Cookbook (R. Bristow-Johnson).
class Biquad {
public:
  static Biquad LowPass(double frequency, double q);
  static Biquad HighPass(double frequency, double q);
  // Band pass with 0 dB gain at the centre frequency.
  static Biquad BandPass(double frequency, double q);
  // Raises (or lowers) everything above the frequency by gainDb.
  static Biquad HighShelf(double frequency, double gainDb, double q);

  // Recomputes the coefficients of a band pass in place, keeping the state (moving formants).
  void SetBandPass(double frequency, double q);
  double Process(double x);

private:
  void Set(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;  // transposed direct form II state
};

// One vibrating mode of a struck body: a two-pole resonator whose impulse response is
// amplitude × e^(−t/decay) × sin(2π f t). Driving it with a contact force gives the mode's ring.
class ModalResonator {
public:
  ModalResonator(double frequency, double decaySeconds, double amplitude);
  double Process(double force);

private:
  double a1 = 0, a2 = 0, gain = 0;
  double y1 = 0, y2 = 0;
};

// A body as a set of modes struck together.
class ModalBody {
public:
  void AddMode(double frequency, double decaySeconds, double amplitude);
  double Process(double force);

private:
  std::vector<ModalResonator> modes;
};

// Removes the DC offset (a one-pole high pass near 15 Hz).
class DcBlocker {
public:
  double Process(double x);

private:
  double x1 = 0, y1 = 0;
};

// A sawtooth without the aliasing of a naive ramp (polyBLEP correction at each wrap).
class BandLimitedSaw {
public:
  explicit BandLimitedSaw(double startPhase = 0) : phase(startPhase) {}
  double Process(double frequency);

private:
  double phase;
};

// Adds a half-sine force pulse of the given length and area to a force track: the contact of
// two bodies. A short pulse (hard contact) excites high modes; a long one (soft contact) only
// the low ones.
void AddContactPulse(std::vector<double>& force, double atSeconds, double lengthSeconds, double area);

// Runs a body over a force track and adds its sound, times gain, to one channel of the clip.
void RingBody(ModalBody& body, const std::vector<double>& force, SoundClip& clip, int channel, double gain);

// A small room in the manner of the Schroeder–Moorer reverb: parallel damped combs into series
// all-passes. The right channel uses slightly longer delays so stereo sounds wide.
class RoomReverb {
public:
  RoomReverb(double roomSize, double damping, int channel);
  double Process(double x);

private:
  struct Comb {
    std::vector<double> buffer;
    std::size_t index = 0;
    double filtered = 0;
  };
  struct AllPass {
    std::vector<double> buffer;
    std::size_t index = 0;
  };
  std::array<Comb, 4> combs;
  std::array<AllPass, 2> allPasses;
  double feedback;
  double damping;
};

// Mixes the room's reflections into every channel: wet is the level of the reverb beside the
// unchanged dry sound.
void AddRoom(SoundClip& clip, double roomSize, double damping, double wet);

// Scales the first and last seconds of the clip with a raised cosine so it starts and ends at
// silence without a click.
void FadeEdges(SoundClip& clip, double fadeInSeconds, double fadeOutSeconds);

}  // namespace sound_synth
