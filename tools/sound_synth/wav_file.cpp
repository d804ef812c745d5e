#include "sound_synth/wav_file.h"

#include <algorithm>
#include <cmath>

namespace sound_synth {
namespace {
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(tag[i]));
  }
}
}  // namespace

std::vector<std::uint8_t> EncodeWav(const SoundClip& clip) {
  constexpr std::uint32_t BytesPerSample = 2;
  const auto channels = static_cast<std::uint32_t>(clip.Channels);
  const auto dataBytes = static_cast<std::uint32_t>(clip.Samples.size() * BytesPerSample);

  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, channels);
  PutU32(out, SampleRate);
  PutU32(out, SampleRate * channels * BytesPerSample);
  PutU16(out, channels * BytesPerSample);
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (float s : clip.Samples) {
    if (!std::isfinite(s)) {
      s = 0;  // a broken sample is written as silence rather than as an undefined value
    }
    const double scaled = std::clamp(std::round(static_cast<double>(s) * 32767.0), -32768.0, 32767.0);
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
  }
  return out;
}

}  // namespace sound_synth
