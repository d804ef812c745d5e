// Bounded byte reading and writing for the room service's messages. Every read checks the bytes
// left, so a short or lying packet ends in a failed read, never in a read past the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rooms {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
  void U8(std::uint8_t v) { out.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void U64(std::uint64_t v);
  // A text of at most 65,535 bytes, prefixed by its length.
  void Text(std::string_view text);
  // A byte array, prefixed by its 32-bit length.
  void Blob(std::span<const std::uint8_t> bytes);
  void Raw(std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
  Bytes Take() { return std::move(out); }

private:
  Bytes out;
};

class ByteReader {
public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : data(bytes) {}
  // Each read returns false (and reads nothing more) once the bytes run out.
  bool U8(std::uint8_t& v);
  bool U16(std::uint16_t& v);
  bool U32(std::uint32_t& v);
  bool U64(std::uint64_t& v);
  bool Text(std::string& text, std::size_t maxBytes);
  bool Blob(Bytes& bytes, std::size_t maxBytes);
  bool Raw(std::uint8_t* dest, std::size_t count);
  bool AtEnd() const { return pos == data.size(); }
  std::size_t Left() const { return data.size() - pos; }

private:
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

}  // namespace rooms
