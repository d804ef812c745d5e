#include "server/wire.h"

#include <cstring>

namespace rooms {

void ByteWriter::U16(std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::Text(std::string_view text) {
  const std::size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
  U16(static_cast<std::uint16_t>(n));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

void ByteWriter::Blob(std::span<const std::uint8_t> bytes) {
  U32(static_cast<std::uint32_t>(bytes.size()));
  Raw(bytes);
}

bool ByteReader::Raw(std::uint8_t* dest, std::size_t count) {
  if (Left() < count) {
    pos = data.size();
    return false;
  }
  if (count > 0) std::memcpy(dest, data.data() + pos, count);
  pos += count;
  return true;
}

bool ByteReader::U8(std::uint8_t& v) { return Raw(&v, 1); }

bool ByteReader::U16(std::uint16_t& v) {
  std::uint8_t b[2];
  if (!Raw(b, 2)) return false;
  v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ByteReader::U32(std::uint32_t& v) {
  std::uint8_t b[4];
  if (!Raw(b, 4)) return false;
  v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
  return true;
}

bool ByteReader::U64(std::uint64_t& v) {
  std::uint8_t b[8];
  if (!Raw(b, 8)) return false;
  v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return true;
}

bool ByteReader::Text(std::string& text, std::size_t maxBytes) {
  std::uint16_t n = 0;
  if (!U16(n) || n > maxBytes || Left() < n) return false;
  text.resize(n);
  return Raw(reinterpret_cast<std::uint8_t*>(text.data()), n);
}

bool ByteReader::Blob(Bytes& bytes, std::size_t maxBytes) {
  std::uint32_t n = 0;
  // The count is checked against what is really left before anything is allocated.
  if (!U32(n) || n > maxBytes || Left() < n) return false;
  bytes.resize(n);
  return Raw(bytes.data(), n);
}

}  // namespace rooms
