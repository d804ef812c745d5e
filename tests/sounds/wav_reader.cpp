#include "wav_reader.h"

#include <cstring>

namespace {
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool TagIs(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}
}  // namespace

std::vector<double> WavClip::Mono() const {
  std::vector<double> mono(Frames(), 0.0);
  for (std::size_t i = 0; i < Samples.size(); ++i) {
    mono[i / static_cast<std::size_t>(Channels)] += Samples[i] / 32768.0 / Channels;
  }
  return mono;
}

std::vector<double> WavClip::Channel(int channel) const {
  std::vector<double> out(Frames());
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = Samples[i * static_cast<std::size_t>(Channels) + static_cast<std::size_t>(channel)] / 32768.0;
  }
  return out;
}

std::optional<WavClip> ParseWav(const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF") || !TagIs(bytes, 8, "WAVE")) {
    error = "no RIFF/WAVE header";
    return std::nullopt;
  }
  if (U32(bytes, 4) != bytes.size() - 8) {
    error = "RIFF size " + std::to_string(U32(bytes, 4)) + " does not match the file";
    return std::nullopt;
  }
  WavClip clip;
  bool haveFormat = false;
  bool haveData = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = U32(bytes, at + 4);
    const std::size_t body = at + 8;
    if (size > bytes.size() - body) {
      error = "chunk runs past the end of the file";
      return std::nullopt;
    }
    if (TagIs(bytes, at, "fmt ")) {
      if (size < 16) {
        error = "fmt chunk too short";
        return std::nullopt;
      }
      const int format = U16(bytes, body);
      clip.Channels = U16(bytes, body + 2);
      clip.SampleRate = static_cast<int>(U32(bytes, body + 4));
      const std::uint32_t byteRate = U32(bytes, body + 8);
      const int blockAlign = U16(bytes, body + 12);
      clip.BitsPerSample = U16(bytes, body + 14);
      if (format != 1 || clip.Channels < 1 || clip.BitsPerSample != 16 ||
          blockAlign != clip.Channels * 2 ||
          byteRate != static_cast<std::uint32_t>(clip.SampleRate) * static_cast<std::uint32_t>(blockAlign)) {
        error = "not consistent 16-bit PCM";
        return std::nullopt;
      }
      haveFormat = true;
    } else if (TagIs(bytes, at, "data")) {
      if (!haveFormat || size % static_cast<std::uint32_t>(clip.Channels * 2) != 0) {
        error = "data chunk before fmt or not whole frames";
        return std::nullopt;
      }
      clip.Samples.resize(size / 2);
      for (std::size_t i = 0; i < clip.Samples.size(); ++i) {
        clip.Samples[i] = static_cast<std::int16_t>(U16(bytes, body + 2 * i));
      }
      haveData = true;
    }
    at = body + size + (size & 1);
  }
  if (!haveData) {
    error = "no data chunk";
    return std::nullopt;
  }
  return clip;
}
