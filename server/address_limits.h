// Fair shares of a room server between source addresses: how many sessions, unfinished
// handshakes and rooms each address holds, which address has failed too many handshakes and is
// refused for a while, and, when the server is full, whose session makes way for a newcomer (the
// newest of the address holding the most). One ledger per node, shared by every loop that serves
// its peers: each call takes the ledger's lock, so loops on several threads may call it.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/limits.h"

namespace rooms {

using SourceAddress = std::uint32_t;  // an IPv4 host, as ENet holds it

class AddressLedger {
public:
  explicit AddressLedger(const Limits& limits) : limits(limits) {}

  enum class Verdict {
    Admit,
    AdmitInPlaceOfVictim,  // the server is full; Victim makes way
    RefuseServerFull,      // full, and no address holds more than the newcomer's
    RefuseHalfOpen,        // the address has as many unfinished handshakes as it may
    RefuseBlocked,         // the address failed too many handshakes lately
  };
  struct Admission {
    Verdict What = Verdict::Admit;
    std::uint32_t Victim = 0;  // a session id, with AdmitInPlaceOfVictim
  };
  // A new connection. Admitted ones (also in place of a victim) are counted from here on: each
  // must be Released once. The victim stays counted until its own Release.
  Admission Admit(SourceAddress address, std::uint32_t sessionId, double now);
  // The handshake and hello are done: false when the address already holds its share of
  // sessions that got this far (the session is then to be refused, and still Released).
  bool MayBecomeReady(SourceAddress address, std::uint32_t sessionId);
  void SetInRoom(std::uint32_t sessionId, bool isInRoom);
  // The connection is gone. One that never finished its handshake counts against its address;
  // true when that has now blocked the address.
  bool Release(std::uint32_t sessionId, bool isFailedHandshake, double now);

  bool MayMakeRoom(SourceAddress address) const;
  void RoomMade(SourceAddress address);
  void RoomGone(SourceAddress address);

  int Sessions() const;
  int SessionsOf(SourceAddress address) const;
  // Forgets addresses with nothing left to remember; call now and then.
  void Prune(double now);

private:
  struct SessionEntry {
    SourceAddress Address = 0;
    bool IsReady = false;
    bool IsInRoom = false;
    bool IsMakingWay = false;  // chosen as a victim, not yet gone
  };
  struct AddressEntry {
    std::map<std::uint32_t, bool> Sessions;  // id (rising with age: the last is the newest), is ready
    int HalfOpen = 0;
    int MakingWay = 0;
    int Ready = 0;
    int Rooms = 0;
    double FailureTokens = -1;  // the failed-handshake allowance left; -1 until the first failure
    double FailureRefilledAt = 0;
    double BlockedUntil = 0;
  };
  bool IsBlocked(const AddressEntry& a, double now) const { return now < a.BlockedUntil; }
  double FailureTokensAt(const AddressEntry& a, double now) const;
  std::uint32_t PickVictim(SourceAddress newcomer) const;

  Limits limits;
  mutable std::mutex mutex;
  std::unordered_map<SourceAddress, AddressEntry> addresses;
  std::unordered_map<std::uint32_t, SessionEntry> sessions;
  int makingWay = 0;
};

std::string SourceAddressText(SourceAddress address);

}  // namespace rooms
