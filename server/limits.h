// What a room server allows, with defaults safe for a public service. The game's largest real
// message (a physics correction of a hundred-pin rack) is 5,290 bytes; a ten-pin game sends a
// 610-byte correction five times a second, so the rates leave a real game far inside them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rooms {

// The longest room name a server takes unless its operator sets another; the game holds the
// names players type to it, so a name is refused as it is typed and not by the server.
inline constexpr std::size_t DefaultMaxRoomNameBytes = 64;

struct Limits {
  int MaxClients = 4000;  // ENet allows at most 4,095 peers on one host
  int MaxRooms = 4000;
  std::size_t MaxMessageBytes = 64 * 1024;  // one remote call's payload
  double MessagesPerSecond = 60;            // per client, refilled continuously
  double MessageBurst = 120;
  double BytesPerSecond = 256 * 1024;
  double ByteBurst = 512 * 1024;
  // A client refused this many messages in a row by the rate limit is disconnected.
  int ThrottledBeforeDisconnect = 200;
  std::size_t MaxRoomNameBytes = DefaultMaxRoomNameBytes;
  // Besides ASCII letters and digits, the characters a room name may hold.
  std::string RoomNameExtraCharacters = " -_.'!?#&+()";
  std::size_t MaxNicknameBytes = 64;
  std::size_t MaxPropertyBytes = 64;
  double HandshakeSeconds = 5;
  double IdleSeconds = 120;

  // Fair shares of one source address. A home network's NAT puts a few dozen players behind one
  // address, each pair making one room; anything past that is one machine taking more than its part.
  int MaxSessionsPerAddress = 64;
  int MaxHalfOpenPerAddress = 16;  // connections that have not finished the handshake yet
  int MaxRoomsPerAddress = 32;
  // Connections from one address that end without finishing the handshake (garbage, forged or
  // none at all): this many a minute are let by, then the address is refused for a while.
  int FailedHandshakesPerMinute = 20;
  double AddressBlockSeconds = 30;

  // A room that asks for no player limit (or a larger one) holds at most this many; at most 255,
  // so the player list of a join's answer stays within what a client reads.
  int MaxRoomMembers = 16;
  // Data sent to a client and not yet acknowledged: a client over its share does not read and is
  // dropped; over the node's total, the client quiet the longest is dropped first. The share must
  // hold one sender's whole byte burst, which a reading client may be sent at once.
  std::size_t MaxQueuedBytesPerClient = 1024 * 1024;
  std::size_t MaxQueuedBytes = 64 * 1024 * 1024;

  // The flood rule: a client whose offered messages or bytes pass FloodFactor times its rate in
  // FloodSeconds seconds running, or whose joins are refused more than RefusedJoinsPerSecond in
  // that many seconds running, is disconnected; so is one that sends BadPacketsBeforeDisconnect
  // packets failing authentication (an honest client never sends one).
  double FloodFactor = 2;
  int FloodSeconds = 3;
  double RefusedJoinsPerSecond = 5;
  int BadPacketsBeforeDisconnect = 20;

  // How long one call to Redis may take before the directory counts as unreachable.
  double DirectoryTimeoutSeconds = 0.5;
};

// When ENet gives up a peer whose datagrams go unacknowledged: once a datagram's resend timer
// has doubled to PeerTimeoutLimit times its first value and the minimum has passed, or after the
// maximum. ENet doubles the timer on every resend, so on a lossy link the tries a datagram gets
// before the peer is dropped are few: at a 300 ms round trip with 10 % loss each way one try in
// five fails, and ENet's default limit (32) drops a live peer after six failed tries in a row,
// which happens to one datagram in 20,000, about once an hour of play on such a link. These take eight
// failed tries (one datagram in 600,000), while a peer that is really gone on a fast link is
// still let go after the minimum.
inline constexpr std::uint32_t PeerTimeoutLimit = 128;
inline constexpr std::uint32_t PeerTimeoutMinimumMs = 5000;
inline constexpr std::uint32_t PeerTimeoutMaximumMs = 60000;

bool IsValidRoomName(std::string_view name, const Limits& limits);
// Why a server with these limits refuses the name, in words for the player ("a room name holds
// at most 64 characters; this one has 65"), or nothing when it takes it.
std::optional<std::string> RoomNameProblem(std::string_view name, const Limits& limits);
// 1 to MaxNicknameBytes bytes, no control characters.
bool IsValidNickname(std::string_view name, const Limits& limits);

// A token bucket: Take succeeds while tokens are left and refills at a steady rate up to the burst.
class TokenBucket {
public:
  TokenBucket(double perSecond, double burst) : rate(perSecond), capacity(burst), tokens(burst) {}
  bool Take(double amount, double nowSeconds);

private:
  double rate;
  double capacity;
  double tokens;
  double lastSeconds = -1;
};

// Whether something offered at a rate stays above a limit for whole seconds running: amounts
// are summed per one-second window, and the rule holds once `seconds` windows in a row have
// passed the limit (the last as soon as it does). A quiet second starts the count again.
class SustainedExcess {
public:
  SustainedExcess(double perSecondLimit, int seconds) : limit(perSecondLimit), seconds(seconds) {}
  // Adds to the present window; true when the excess has now lasted `seconds` windows.
  bool Add(double amount, double nowSeconds);

private:
  double limit;
  int seconds;
  double windowStart = -1;
  double windowTotal = 0;
  int excessWindows = 0;  // finished windows in a row over the limit
};

}  // namespace rooms
