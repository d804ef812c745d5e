#include "online/remote_message.h"

#include <charconv>
#include <exception>

#include "engine/log.h"
#include "online/online_versus_messages.h"
#include "records/record_file.h"

std::string RemoteMessageTypeName(RemoteMessageType type) {
  switch (type) {
    case RemoteMessageType::OnlineVersusGameStartExchange: return "OnlineVersusGameStartExchange";
    case RemoteMessageType::OnlineVersusBowlNotify: return "OnlineVersusBowlNotify";
    case RemoteMessageType::OnlineVersusPhysicsCorrection: return "OnlineVersusPhysicsCorrection";
    case RemoteMessageType::OnlineVersusShotResult: return "OnlineVersusShotResult";
    case RemoteMessageType::OnlineVersusChangeBall: return "OnlineVersusChangeBall";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

std::optional<RemoteMessageType> RemoteMessageTypeFromName(std::string_view name) {
  for (RemoteMessageType type : AllRemoteMessageTypes) {
    if (RemoteMessageTypeName(type) == name) return type;
  }
  return std::nullopt;
}

std::unique_ptr<RemoteMessage> CreateRemoteMessage(RemoteMessageType type) {
  switch (type) {
    case RemoteMessageType::OnlineVersusGameStartExchange:
      return std::make_unique<OnlineVersusGameStartExchangeMessage>();
    case RemoteMessageType::OnlineVersusBowlNotify: return std::make_unique<OnlineVersusBowlNotifyMessage>();
    case RemoteMessageType::OnlineVersusPhysicsCorrection:
      return std::make_unique<OnlineVersusPhysicsCorrectionMessage>();
    case RemoteMessageType::OnlineVersusShotResult: return std::make_unique<OnlineVersusShotResultMessage>();
    case RemoteMessageType::OnlineVersusChangeBall: return std::make_unique<OnlineVersusChangeBallMessage>();
  }
  return nullptr;
}

std::string RemoteMessage::ToString() const {
  std::string text = "RemoteMessageType: " + RemoteMessageTypeName(RemoteMessageType()) + "\n";
  AppendLine(text, "Version", Version);
  return text;
}

std::vector<std::uint8_t> RemoteMessage::Encode() const {
  RecordWriter out;
  out.WriteInt(static_cast<std::int32_t>(RemoteMessageType()));
  out.WriteInt(Version);
  try {
    WriteData(out);
  } catch (const std::exception&) {
    // Out of memory, or a list too long for its count.
    engine::LogError("Encode failed.");
  }
  return out.Bytes();
}

bool RemoteMessage::Decode(std::span<const std::uint8_t> bytes) {
  RecordReader in(bytes);
  std::int32_t type = 0;
  if (in.ReadInt(type) && type != static_cast<std::int32_t>(RemoteMessageType())) {
    engine::LogError("Decode failed (Wrong RemoteMessageType).");
    return false;
  }
  if (in.Failed() || !in.ReadInt(Version) || (Version > 0 && !ReadData(in))) {
    engine::LogError("Decode failed (Read Exception).");
    return false;
  }
  return true;
}

std::optional<RemoteMessageType> RemoteMessage::GetMessageType(std::span<const std::uint8_t> bytes) {
  RecordReader in(bytes);
  std::int32_t type = 0;
  if (!in.ReadInt(type)) {
    engine::LogError("GetMessageType failed (Read Exception).");
    return std::nullopt;
  }
  return static_cast<::RemoteMessageType>(type);
}

void RemoteMessage::AppendLine(std::string& text, std::string_view name, std::int32_t value) {
  text.append(name).append(": ").append(std::to_string(value)).append("\n");
}

void RemoteMessage::AppendLine(std::string& text, std::string_view name, float value) {
  // The shortest text that reads back as the same float: 2.5, not 2.500000.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(name).append(": ").append(digits, result.ptr).append("\n");
}

void RemoteMessage::AppendLine(std::string& text, std::string_view name, bool value) {
  text.append(name).append(": ").append(value ? "True" : "False").append("\n");
}
