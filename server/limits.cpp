#include "server/limits.h"

#include <algorithm>

namespace rooms {

bool IsValidRoomName(std::string_view name, const Limits& limits) {
  if (name.empty() || name.size() > limits.MaxRoomNameBytes) return false;
  // No leading or trailing blank, so "Lane 1" and "Lane 1 " cannot be two rooms that look alike.
  if (name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [&](char c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || limits.RoomNameExtraCharacters.find(c) != std::string::npos;
  });
}

bool IsValidNickname(std::string_view name, const Limits& limits) {
  if (name.empty() || name.size() > limits.MaxNicknameBytes) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

bool TokenBucket::Take(double amount, double nowSeconds) {
  if (lastSeconds >= 0) tokens = std::min(capacity, tokens + (nowSeconds - lastSeconds) * rate);
  lastSeconds = nowSeconds;
  if (tokens < amount) return false;
  tokens -= amount;
  return true;
}

}  // namespace rooms
