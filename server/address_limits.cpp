#include "server/address_limits.h"

#include <arpa/inet.h>

#include <algorithm>

namespace rooms {

std::string SourceAddressText(SourceAddress address) {
  in_addr a{};
  a.s_addr = address;  // ENet keeps the host in network order
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

double AddressLedger::FailureTokensAt(const AddressEntry& a, double now) const {
  const double burst = limits.FailedHandshakesPerMinute;
  if (a.FailureTokens < 0) return burst;
  return std::min(burst, a.FailureTokens + (now - a.FailureRefilledAt) * burst / 60.0);
}

std::uint32_t AddressLedger::PickVictim(SourceAddress newcomer) const {
  const auto own = addresses.find(newcomer);
  const int newcomerHolds = own == addresses.end() ? 0 : static_cast<int>(own->second.Sessions.size()) - own->second.MakingWay;
  const AddressEntry* biggest = nullptr;
  int biggestHolds = 0;
  for (const auto& [address, entry] : addresses) {
    const int holds = static_cast<int>(entry.Sessions.size()) - entry.MakingWay;
    if (address != newcomer && holds > biggestHolds) {
      biggest = &entry;
      biggestHolds = holds;
    }
  }
  // Taking from an address no bigger than the newcomer's would only trade places.
  if (biggest == nullptr || biggestHolds <= newcomerHolds + 1) return 0;
  // The newest that is not in a room (a player still in the menus loses least), else the newest.
  std::uint32_t newest = 0;
  for (auto it = biggest->Sessions.rbegin(); it != biggest->Sessions.rend(); ++it) {
    const SessionEntry& s = sessions.at(it->first);
    if (s.IsMakingWay) continue;
    if (!s.IsInRoom) return it->first;
    if (newest == 0) newest = it->first;
  }
  return newest;
}

AddressLedger::Admission AddressLedger::Admit(SourceAddress address, std::uint32_t sessionId, double now) {
  std::lock_guard lock(mutex);
  Admission admission;
  if (const auto it = addresses.find(address); it != addresses.end()) {
    if (IsBlocked(it->second, now)) return {Verdict::RefuseBlocked, 0};
    if (it->second.HalfOpen >= limits.MaxHalfOpenPerAddress) return {Verdict::RefuseHalfOpen, 0};
  }
  if (static_cast<int>(sessions.size()) - makingWay >= limits.MaxClients) {
    admission.Victim = PickVictim(address);
    if (admission.Victim == 0) return {Verdict::RefuseServerFull, 0};
    admission.What = Verdict::AdmitInPlaceOfVictim;
    SessionEntry& victim = sessions.at(admission.Victim);
    victim.IsMakingWay = true;
    ++addresses.at(victim.Address).MakingWay;
    ++makingWay;
  }
  AddressEntry& entry = addresses[address];
  entry.Sessions.emplace(sessionId, false);
  ++entry.HalfOpen;
  sessions[sessionId] = SessionEntry{address, false, false, false};
  return admission;
}

bool AddressLedger::MayBecomeReady(SourceAddress address, std::uint32_t sessionId) {
  std::lock_guard lock(mutex);
  const auto s = sessions.find(sessionId);
  if (s == sessions.end() || s->second.IsReady) return s != sessions.end();
  AddressEntry& entry = addresses.at(address);
  if (entry.Ready >= limits.MaxSessionsPerAddress) return false;
  s->second.IsReady = true;
  entry.Sessions[sessionId] = true;
  --entry.HalfOpen;
  ++entry.Ready;
  return true;
}

void AddressLedger::SetInRoom(std::uint32_t sessionId, bool isInRoom) {
  std::lock_guard lock(mutex);
  if (const auto s = sessions.find(sessionId); s != sessions.end()) s->second.IsInRoom = isInRoom;
}

bool AddressLedger::Release(std::uint32_t sessionId, bool isFailedHandshake, double now) {
  std::lock_guard lock(mutex);
  const auto s = sessions.find(sessionId);
  if (s == sessions.end()) return false;
  AddressEntry& entry = addresses.at(s->second.Address);
  if (s->second.IsReady) --entry.Ready;
  else --entry.HalfOpen;
  if (s->second.IsMakingWay) {
    --entry.MakingWay;
    --makingWay;
  }
  entry.Sessions.erase(sessionId);
  sessions.erase(s);
  if (!isFailedHandshake) return false;
  entry.FailureTokens = FailureTokensAt(entry, now) - 1;
  entry.FailureRefilledAt = now;
  if (entry.FailureTokens >= 0 || IsBlocked(entry, now)) return false;
  entry.BlockedUntil = now + limits.AddressBlockSeconds;
  entry.FailureTokens = 0;
  return true;
}

bool AddressLedger::MayMakeRoom(SourceAddress address) const {
  std::lock_guard lock(mutex);
  const auto it = addresses.find(address);
  return it == addresses.end() || it->second.Rooms < limits.MaxRoomsPerAddress;
}

void AddressLedger::RoomMade(SourceAddress address) {
  std::lock_guard lock(mutex);
  ++addresses[address].Rooms;
}

void AddressLedger::RoomGone(SourceAddress address) {
  std::lock_guard lock(mutex);
  if (const auto it = addresses.find(address); it != addresses.end() && it->second.Rooms > 0) --it->second.Rooms;
}

int AddressLedger::Sessions() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(sessions.size());
}

int AddressLedger::SessionsOf(SourceAddress address) const {
  std::lock_guard lock(mutex);
  const auto it = addresses.find(address);
  return it == addresses.end() ? 0 : static_cast<int>(it->second.Sessions.size());
}

void AddressLedger::Prune(double now) {
  std::lock_guard lock(mutex);
  std::erase_if(addresses, [&](const auto& kv) {
    const AddressEntry& a = kv.second;
    return a.Sessions.empty() && a.Rooms == 0 && !IsBlocked(a, now) &&
           FailureTokensAt(a, now) >= limits.FailedHandshakesPerMinute;
  });
}

}  // namespace rooms
