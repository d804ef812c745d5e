// The small binary messages two devices exchange in an online versus game. Each encoded message
// is its type as an integer, its Version, then the class's own fields, in the save files'
// primitive encoding (little-endian, no length, padding, checksum or terminator). The room
// service carries the bytes as they are and knows nothing of the layout.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class RecordReader;
class RecordWriter;

// The message types as written on the wire. A number read from the wire may be any value.
enum class RemoteMessageType : std::int32_t {
  OnlineVersusGameStartExchange = 0,
  OnlineVersusBowlNotify = 1,
  OnlineVersusPhysicsCorrection = 2,
  OnlineVersusShotResult = 3,
  OnlineVersusChangeBall = 4,
};

inline constexpr RemoteMessageType AllRemoteMessageTypes[] = {
    RemoteMessageType::OnlineVersusGameStartExchange, RemoteMessageType::OnlineVersusBowlNotify,
    RemoteMessageType::OnlineVersusPhysicsCorrection, RemoteMessageType::OnlineVersusShotResult,
    RemoteMessageType::OnlineVersusChangeBall};

// "OnlineVersusChangeBall" and so on; the number itself for a value outside the table.
std::string RemoteMessageTypeName(RemoteMessageType type);
// The type of that exact name, or nothing.
std::optional<RemoteMessageType> RemoteMessageTypeFromName(std::string_view name);

class RemoteMessage {
public:
  virtual ~RemoteMessage() = default;

  // Diagnostics only: "RemoteMessageType: <name>\n", "Version: <n>\n" and the class's lines.
  virtual std::string ToString() const;
  virtual ::RemoteMessageType RemoteMessageType() const = 0;

  // The type, the Version and the fields in wire order. A failure while writing logs
  // "Encode failed." and returns the bytes written up to it.
  std::vector<std::uint8_t> Encode() const;

  // Fills this message (made with its class's initial values) from encoded bytes. Another type
  // logs "Decode failed (Wrong RemoteMessageType)." and leaves the message untouched; bytes
  // that end early, or a list count that cannot fit in them, log "Decode failed (Read
  // Exception)." and keep the fields read before. A Version of 0 or less reads nothing more and
  // succeeds. Bytes after the last field are ignored.
  [[nodiscard]] bool Decode(std::span<const std::uint8_t> bytes);

  // The leading integer of an encoded message, whatever its value; nothing (and the log line
  // "GetMessageType failed (Read Exception).") when fewer than four bytes are there.
  static std::optional<::RemoteMessageType> GetMessageType(std::span<const std::uint8_t> bytes);

  std::int32_t Version;

protected:
  explicit RemoteMessage(std::int32_t version) : Version(version) {}

  // The fields after Version, in wire order.
  virtual void WriteData(RecordWriter& out) const = 0;
  // Reads them; false on a read failure. Called only for a Version above 0.
  virtual bool ReadData(RecordReader& in) = 0;

  // One "Name: value\n" line of the text form (flags as True or False).
  static void AppendLine(std::string& text, std::string_view name, std::int32_t value);
  static void AppendLine(std::string& text, std::string_view name, float value);
  static void AppendLine(std::string& text, std::string_view name, bool value);
};

// A new message of that type with its initial values; null for a number outside the table.
std::unique_ptr<RemoteMessage> CreateRemoteMessage(RemoteMessageType type);
