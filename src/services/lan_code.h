// The short code that stands for a room server's public key when two players meet on a local
// network: sixteen letters in four groups ("KQWM-TRAB-ZLFE-HNOC"), read off the host's screen and
// compared with the one the joiner's screen shows. It carries 75 bits of a BLAKE2b hash
// of the key, so a forged host whose key gives the same code would take about 2^75 key pairs.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "server/secure_channel.h"

namespace services {

inline constexpr int LanCodeLetters = 16;
inline constexpr int LanCodeGroupLetters = 4;

// "ABCD-EFGH-IJKL-MNOP" for the key.
std::string LanCodeOfKey(const rooms::PublicKey& key);
// The sixteen letters of a code as typed: case and the blanks or dashes between groups do not
// matter; nullopt when anything else is there or a letter is missing.
std::optional<std::string> NormalizeLanCode(std::string_view typed);
// Whether the typed code is the key's, compared in constant time.
bool IsLanCodeOfKey(std::string_view typed, const rooms::PublicKey& key);

}  // namespace services
