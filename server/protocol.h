// The room service's messages, as they travel inside the encrypted channel. A client speaks to
// the server about rooms; the server answers and relays remote calls. The game's own messages
// ride inside RemoteCall payloads as opaque bytes.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "server/wire.h"

namespace rooms {

inline constexpr std::uint8_t ProtocolVersion = 1;
// The loopback port the game's embedded server listens on, and the standalone server's default.
inline constexpr std::uint16_t DefaultPort = 47600;

// "HOST:PORT" with a port from 1 to 65535 (or 0, "any free port", where a listener allows it);
// false for anything else.
bool ParseHostPort(const std::string& text, std::string& host, std::uint16_t& port, bool allowAnyPort = false);

enum class MessageType : std::uint8_t {
  // Client to server.
  Hello = 1,         // Nickname, AppVersion: the first message after the handshake
  JoinRandom = 2,    // Expected, ExpectedMaxPlayers, Options (for the room made when none matches)
  JoinNamed = 3,     // RoomName, IsRandom (a redirected random join), Options (for a new room)
  Leave = 4,
  SetRoomFlags = 5,  // IsOpen, IsVisible (the master client only)
  RemoteCall = 6,    // Method, Payload: to the room's other players
  Ping = 7,          // keeps a quiet client from the idle time-out
  // Server to client.
  Welcome = 64,        // Actor, IdleSeconds: connected and ready
  Joined = 65,         // RoomName, Actor (own), MasterActor, Options, Players (the others)
  JoinFailed = 66,     // IsRandom, Code, Text
  Left = 67,
  PlayerEntered = 68,  // Actor, Nickname
  PlayerLeft = 69,     // Actor, MasterActor (the master after the leave)
  RoomFlags = 70,      // IsOpen, IsVisible
  RemoteCallReceived = 71,  // Actor (the sender), Method, Payload
  Redirect = 72,       // Address, RoomName, IsRandom: the room lives on another node
  Goodbye = 73,        // Text: the server is closing the connection, and why
};

// Why a join failed. The numbers travel on the wire.
enum class JoinFailure : std::uint16_t {
  RoomFull = 1,
  RoomClosed = 2,
  NoMatchFound = 3,
  BadName = 4,
  NotAllowed = 5,   // not ready yet, or already in a room
  ServiceFull = 6,  // the server holds as many rooms as it may, or its room directory does not answer
  AddressRooms = 7,  // the client's address has made as many rooms as one address may
};
const char* JoinFailureText(JoinFailure code);

using Properties = std::map<std::string, std::string>;

struct RoomOptions {
  std::uint8_t MaxPlayers = 2;  // 0 means no limit but the server's
  bool IsOpen = true;
  bool IsVisible = true;
  Properties CustomProperties;
  std::vector<std::string> LobbyProperties;  // the custom properties random matchmaking compares
  bool operator==(const RoomOptions&) const = default;
};

struct PlayerInfo {
  std::int32_t ActorNumber = 0;
  std::string Nickname;
  bool operator==(const PlayerInfo&) const = default;
};

// One message; which fields matter depends on Type (see the list above).
struct Message {
  MessageType Type = MessageType::Ping;
  std::string Nickname;
  std::uint32_t AppVersion = 0;
  Properties Expected;
  std::uint8_t ExpectedMaxPlayers = 0;
  RoomOptions Options;
  std::string RoomName;
  bool IsOpen = true;
  bool IsVisible = true;
  std::string Method;
  Bytes Payload;
  std::int32_t Actor = 0;
  std::int32_t MasterActor = 0;
  std::vector<PlayerInfo> Players;
  bool IsRandom = false;
  std::uint16_t Code = 0;
  std::string Text;
  std::string Address;
  std::uint16_t IdleSeconds = 0;  // the server's idle time-out, so a client knows how often to ping
  bool operator==(const Message&) const = default;
};

// Bounds a decoder holds a message to, so no field can make it allocate more than this.
struct DecodeLimits {
  std::size_t MaxPayloadBytes = 64 * 1024;
  std::size_t MaxTextBytes = 256;
  std::size_t MaxProperties = 16;
  std::size_t MaxPlayers = 256;
};

Bytes EncodeMessage(const Message& message);
// Nothing for bytes that are not exactly one well-formed message.
std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

// Messages of the types above, built with the fields each needs.
Message MakeHello(std::string nickname, std::uint32_t appVersion);
Message MakeJoinRandom(Properties expected, std::uint8_t expectedMaxPlayers, RoomOptions options);
Message MakeJoinNamed(std::string roomName, RoomOptions options);
Message MakeRemoteCall(std::string method, Bytes payload);
Message MakeJoinFailed(bool isRandom, JoinFailure code);
Message MakeSimple(MessageType type);

}  // namespace rooms
