#include "frontend/text_entry_field.h"

namespace {

// The length of the UTF-8 sequence starting at text[at] and its code point; 0 when the bytes
// there are not a well-formed sequence.
std::size_t DecodeOne(std::string_view text, std::size_t at, char32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  const bool isSurrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < lowest || value > 0x10FFFF || isSurrogate) return 0;
  codePoint = value;
  return length;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

bool TextEntryField::Insert(std::string_view utf8) {
  bool added = false;
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t codePoint = 0;
    const std::size_t length = DecodeOne(utf8, at, codePoint);
    if (length == 0) {
      ++at;  // a stray byte
      continue;
    }
    if (!IsControl(codePoint)) {
      if (text.size() + length > MaxBytes) break;
      text.append(utf8.substr(at, length));
      added = true;
    }
    at += length;
  }
  return added;
}

bool TextEntryField::Backspace() {
  if (text.empty()) return false;
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  return true;
}

void TextEntryField::SetText(std::string_view utf8) {
  text.clear();
  Insert(utf8);
}
