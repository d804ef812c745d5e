#include "server/limits.h"

#include <algorithm>

namespace rooms {

bool IsValidRoomName(std::string_view name, const Limits& limits) { return !RoomNameProblem(name, limits); }

std::optional<std::string> RoomNameProblem(std::string_view name, const Limits& limits) {
  if (name.empty()) return "a room needs a name";
  if (name.size() > limits.MaxRoomNameBytes) {
    return "a room name holds at most " + std::to_string(limits.MaxRoomNameBytes) + " characters; this one has " +
           std::to_string(name.size());
  }
  // No leading or trailing blank, so "Lane 1" and "Lane 1 " cannot be two rooms that look alike.
  if (name.front() == ' ' || name.back() == ' ') return "a room name may not begin or end with a space";
  const bool isPlain = std::all_of(name.begin(), name.end(), [&](char c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return alnum || limits.RoomNameExtraCharacters.find(c) != std::string::npos;
  });
  if (!isPlain) {
    std::string others = limits.RoomNameExtraCharacters;
    const bool hasSpace = std::erase(others, ' ') > 0;
    return "a room name may hold only letters A-Z and a-z, digits" + std::string(hasSpace ? ", spaces" : "") +
           (others.empty() ? "" : " and " + others);
  }
  return std::nullopt;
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

bool SustainedExcess::Add(double amount, double nowSeconds) {
  if (windowStart < 0) windowStart = nowSeconds;
  if (nowSeconds - windowStart >= 1) {
    // A window with nothing in it between (a gap of two seconds or more) was not over the limit.
    const bool isNextWindow = nowSeconds - windowStart < 2;
    excessWindows = windowTotal > limit && isNextWindow ? excessWindows + 1 : 0;
    windowStart = isNextWindow ? windowStart + 1 : nowSeconds;
    windowTotal = 0;
  }
  windowTotal += amount;
  return excessWindows + (windowTotal > limit ? 1 : 0) >= seconds;
}

}  // namespace rooms
