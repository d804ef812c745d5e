// The text being typed into a box: UTF-8 of at most MaxBytes bytes, without control characters.
// Whole characters go in and come out, so the text is always valid UTF-8 whatever is typed.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

class TextEntryField {
 public:
  explicit TextEntryField(std::size_t maxBytes) : MaxBytes(maxBytes) {}

  const std::size_t MaxBytes;

  const std::string& Text() const { return text; }
  bool IsEmpty() const { return text.empty(); }

  // Appends the typed characters that fit, in order, up to the first one that would not; bytes
  // that are not UTF-8 and control characters are dropped. True when anything was added.
  bool Insert(std::string_view utf8);
  // Removes the last character; false when there was none.
  bool Backspace();
  void Clear() { text.clear(); }
  // Replaces the text with what Insert keeps of the new one.
  void SetText(std::string_view utf8);

 private:
  std::string text;
};
