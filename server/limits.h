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

}  // namespace rooms
