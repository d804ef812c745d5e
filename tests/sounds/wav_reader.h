// Reads a WAV file back for the tests, independently of the writer: walks the RIFF chunks and
// checks every size against the bytes there are.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WavClip {
  int Channels = 0;
  int SampleRate = 0;
  int BitsPerSample = 0;
  std::vector<std::int16_t> Samples;  // interleaved

  std::size_t Frames() const { return Channels > 0 ? Samples.size() / static_cast<std::size_t>(Channels) : 0; }
  double Seconds() const { return SampleRate > 0 ? static_cast<double>(Frames()) / SampleRate : 0; }
  // The channels averaged, scaled to -1 … 1.
  std::vector<double> Mono() const;
  std::vector<double> Channel(int channel) const;
};

// The clip, or nullopt with the reason in error.
std::optional<WavClip> ParseWav(const std::vector<std::uint8_t>& bytes, std::string& error);
