#include "services/lan_code.h"

#include <sodium.h>

#include <array>
#include <cctype>

namespace services {

namespace {
// Names the hash's purpose, so this code never equals a hash made of the key for another use.
constexpr std::string_view CodeHashContext = "sixtyfeet lan host code v1";

// The sixteen letters, most significant first: a 128-bit hash written in base 26. 26^16 is
// about 2^75.2, and 2^128 is so much larger that every code is equally likely.
std::array<char, LanCodeLetters> CodeLetters(const rooms::PublicKey& key) {
  std::array<unsigned char, 16> hash{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, hash.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(CodeHashContext.data()),
                            CodeHashContext.size());
  crypto_generichash_update(&state, key.data(), key.size());
  crypto_generichash_final(&state, hash.data(), hash.size());
  unsigned __int128 value = 0;
  for (unsigned char byte : hash) value = (value << 8) | byte;
  std::array<char, LanCodeLetters> letters{};
  for (int i = LanCodeLetters - 1; i >= 0; --i) {
    letters[static_cast<std::size_t>(i)] = static_cast<char>('A' + static_cast<int>(value % 26));
    value /= 26;
  }
  return letters;
}
}  // namespace

std::string LanCodeOfKey(const rooms::PublicKey& key) {
  const auto letters = CodeLetters(key);
  std::string code;
  for (int i = 0; i < LanCodeLetters; ++i) {
    if (i > 0 && i % LanCodeGroupLetters == 0) code.push_back('-');
    code.push_back(letters[static_cast<std::size_t>(i)]);
  }
  return code;
}

std::optional<std::string> NormalizeLanCode(std::string_view typed) {
  std::string letters;
  for (char c : typed) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '-' || c == ' ') continue;
    if (!std::isalpha(u) || u > 127 || letters.size() == LanCodeLetters) return std::nullopt;
    letters.push_back(static_cast<char>(std::toupper(u)));
  }
  if (letters.size() != LanCodeLetters) return std::nullopt;
  return letters;
}

bool IsLanCodeOfKey(std::string_view typed, const rooms::PublicKey& key) {
  const auto given = NormalizeLanCode(typed);
  if (!given) return false;
  const auto letters = CodeLetters(key);
  return sodium_memcmp(given->data(), letters.data(), letters.size()) == 0;
}

}  // namespace services
