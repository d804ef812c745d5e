#include "server/protocol.h"

namespace rooms {

bool ParseHostPort(const std::string& text, std::string& host, std::uint16_t& port, bool allowAnyPort) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || colon + 6 < text.size()) return false;
  unsigned value = 0;
  for (std::size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  if ((value == 0 && !allowAnyPort) || value > 65535) return false;
  host = text.substr(0, colon);
  port = static_cast<std::uint16_t>(value);
  return true;
}

const char* JoinFailureText(JoinFailure code) {
  switch (code) {
    case JoinFailure::RoomFull: return "Room is full";
    case JoinFailure::RoomClosed: return "Room is closed";
    case JoinFailure::NoMatchFound: return "No match found";
    case JoinFailure::BadName: return "Room name is not allowed";
    case JoinFailure::NotAllowed: return "Not allowed now";
    case JoinFailure::ServiceFull: return "The service holds too many rooms";
    case JoinFailure::AddressRooms: return "Too many rooms from one address";
  }
  return "Join failed";
}

namespace {

void WriteProperties(ByteWriter& w, const Properties& properties) {
  w.U8(static_cast<std::uint8_t>(properties.size()));
  for (const auto& [key, value] : properties) {
    w.Text(key);
    w.Text(value);
  }
}

bool ReadProperties(ByteReader& r, Properties& properties, const DecodeLimits& limits) {
  std::uint8_t count = 0;
  if (!r.U8(count) || count > limits.MaxProperties) return false;
  for (int i = 0; i < count; ++i) {
    std::string key, value;
    if (!r.Text(key, limits.MaxTextBytes) || !r.Text(value, limits.MaxTextBytes)) return false;
    properties[key] = value;
  }
  return true;
}

void WriteFlags(ByteWriter& w, bool isOpen, bool isVisible) {
  w.U8(static_cast<std::uint8_t>((isOpen ? 1 : 0) | (isVisible ? 2 : 0)));
}

void WriteOptions(ByteWriter& w, const RoomOptions& o) {
  w.U8(o.MaxPlayers);
  WriteFlags(w, o.IsOpen, o.IsVisible);
  WriteProperties(w, o.CustomProperties);
  w.U8(static_cast<std::uint8_t>(o.LobbyProperties.size()));
  for (const std::string& name : o.LobbyProperties) w.Text(name);
}

bool ReadFlags(ByteReader& r, bool& isOpen, bool& isVisible) {
  std::uint8_t flags = 0;
  if (!r.U8(flags) || flags > 3) return false;
  isOpen = (flags & 1) != 0;
  isVisible = (flags & 2) != 0;
  return true;
}

bool ReadOptions(ByteReader& r, RoomOptions& o, const DecodeLimits& limits) {
  std::uint8_t lobbyCount = 0;
  if (!r.U8(o.MaxPlayers) || !ReadFlags(r, o.IsOpen, o.IsVisible) ||
      !ReadProperties(r, o.CustomProperties, limits) || !r.U8(lobbyCount) || lobbyCount > limits.MaxProperties) {
    return false;
  }
  o.LobbyProperties.resize(lobbyCount);
  for (std::string& name : o.LobbyProperties) {
    if (!r.Text(name, limits.MaxTextBytes)) return false;
  }
  return true;
}

bool ReadFlag(ByteReader& r, bool& flag) {
  std::uint8_t v = 0;
  if (!r.U8(v) || v > 1) return false;
  flag = v == 1;
  return true;
}

void WriteActor(ByteWriter& w, std::int32_t actor) { w.U32(static_cast<std::uint32_t>(actor)); }

bool ReadActor(ByteReader& r, std::int32_t& actor) {
  std::uint32_t v = 0;
  if (!r.U32(v)) return false;
  actor = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

Bytes EncodeMessage(const Message& m) {
  ByteWriter w;
  w.U8(static_cast<std::uint8_t>(m.Type));
  switch (m.Type) {
    case MessageType::Hello:
      w.U8(ProtocolVersion);
      w.Text(m.Nickname);
      w.U32(m.AppVersion);
      break;
    case MessageType::JoinRandom:
      WriteProperties(w, m.Expected);
      w.U8(m.ExpectedMaxPlayers);
      WriteOptions(w, m.Options);
      break;
    case MessageType::JoinNamed:
      w.Text(m.RoomName);
      w.U8(m.IsRandom ? 1 : 0);
      WriteOptions(w, m.Options);
      break;
    case MessageType::SetRoomFlags:
    case MessageType::RoomFlags:
      WriteFlags(w, m.IsOpen, m.IsVisible);
      break;
    case MessageType::RemoteCall:
      w.Text(m.Method);
      w.Blob(m.Payload);
      break;
    case MessageType::Welcome:
      WriteActor(w, m.Actor);
      w.U16(m.IdleSeconds);
      break;
    case MessageType::Joined:
      w.Text(m.RoomName);
      WriteActor(w, m.Actor);
      WriteActor(w, m.MasterActor);
      WriteOptions(w, m.Options);
      w.U16(static_cast<std::uint16_t>(m.Players.size()));
      for (const PlayerInfo& p : m.Players) {
        WriteActor(w, p.ActorNumber);
        w.Text(p.Nickname);
      }
      break;
    case MessageType::JoinFailed:
      w.U8(m.IsRandom ? 1 : 0);
      w.U16(m.Code);
      w.Text(m.Text);
      break;
    case MessageType::PlayerEntered:
      WriteActor(w, m.Actor);
      w.Text(m.Nickname);
      break;
    case MessageType::PlayerLeft:
      WriteActor(w, m.Actor);
      WriteActor(w, m.MasterActor);
      break;
    case MessageType::RemoteCallReceived:
      WriteActor(w, m.Actor);
      w.Text(m.Method);
      w.Blob(m.Payload);
      break;
    case MessageType::Redirect:
      w.Text(m.Address);
      w.Text(m.RoomName);
      w.U8(m.IsRandom ? 1 : 0);
      break;
    case MessageType::Goodbye:
      w.Text(m.Text);
      break;
    case MessageType::Leave:
    case MessageType::Ping:
    case MessageType::Left:
      break;
  }
  return w.Take();
}

std::optional<Message> DecodeMessage(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
  ByteReader r(bytes);
  Message m;
  std::uint8_t type = 0;
  if (!r.U8(type)) return std::nullopt;
  m.Type = static_cast<MessageType>(type);
  const std::size_t text = limits.MaxTextBytes;
  bool ok = false;
  switch (m.Type) {
    case MessageType::Hello: {
      std::uint8_t version = 0;
      ok = r.U8(version) && version == ProtocolVersion && r.Text(m.Nickname, text) && r.U32(m.AppVersion);
      break;
    }
    case MessageType::JoinRandom:
      ok = ReadProperties(r, m.Expected, limits) && r.U8(m.ExpectedMaxPlayers) && ReadOptions(r, m.Options, limits);
      break;
    case MessageType::JoinNamed:
      ok = r.Text(m.RoomName, text) && ReadFlag(r, m.IsRandom) && ReadOptions(r, m.Options, limits);
      break;
    case MessageType::SetRoomFlags:
    case MessageType::RoomFlags:
      ok = ReadFlags(r, m.IsOpen, m.IsVisible);
      break;
    case MessageType::RemoteCall:
      ok = r.Text(m.Method, text) && r.Blob(m.Payload, limits.MaxPayloadBytes);
      break;
    case MessageType::Welcome:
      ok = ReadActor(r, m.Actor) && r.U16(m.IdleSeconds);
      break;
    case MessageType::Joined: {
      std::uint16_t count = 0;
      ok = r.Text(m.RoomName, text) && ReadActor(r, m.Actor) && ReadActor(r, m.MasterActor) &&
           ReadOptions(r, m.Options, limits) && r.U16(count) && count <= limits.MaxPlayers;
      for (int i = 0; ok && i < count; ++i) {
        PlayerInfo p;
        ok = ReadActor(r, p.ActorNumber) && r.Text(p.Nickname, text);
        m.Players.push_back(std::move(p));
      }
      break;
    }
    case MessageType::JoinFailed:
      ok = ReadFlag(r, m.IsRandom) && r.U16(m.Code) && r.Text(m.Text, text);
      break;
    case MessageType::PlayerEntered:
      ok = ReadActor(r, m.Actor) && r.Text(m.Nickname, text);
      break;
    case MessageType::PlayerLeft:
      ok = ReadActor(r, m.Actor) && ReadActor(r, m.MasterActor);
      break;
    case MessageType::RemoteCallReceived:
      ok = ReadActor(r, m.Actor) && r.Text(m.Method, text) && r.Blob(m.Payload, limits.MaxPayloadBytes);
      break;
    case MessageType::Redirect:
      ok = r.Text(m.Address, text) && r.Text(m.RoomName, text) && ReadFlag(r, m.IsRandom);
      break;
    case MessageType::Goodbye:
      ok = r.Text(m.Text, text);
      break;
    case MessageType::Leave:
    case MessageType::Ping:
    case MessageType::Left:
      ok = true;
      break;
    default:
      return std::nullopt;
  }
  if (!ok || !r.AtEnd()) return std::nullopt;
  return m;
}

Message MakeSimple(MessageType type) {
  Message m;
  m.Type = type;
  return m;
}

Message MakeHello(std::string nickname, std::uint32_t appVersion) {
  Message m = MakeSimple(MessageType::Hello);
  m.Nickname = std::move(nickname);
  m.AppVersion = appVersion;
  return m;
}

Message MakeJoinRandom(Properties expected, std::uint8_t expectedMaxPlayers, RoomOptions options) {
  Message m = MakeSimple(MessageType::JoinRandom);
  m.Expected = std::move(expected);
  m.ExpectedMaxPlayers = expectedMaxPlayers;
  m.Options = std::move(options);
  return m;
}

Message MakeJoinNamed(std::string roomName, RoomOptions options) {
  Message m = MakeSimple(MessageType::JoinNamed);
  m.RoomName = std::move(roomName);
  m.Options = std::move(options);
  return m;
}

Message MakeRemoteCall(std::string method, Bytes payload) {
  Message m = MakeSimple(MessageType::RemoteCall);
  m.Method = std::move(method);
  m.Payload = std::move(payload);
  return m;
}

Message MakeJoinFailed(bool isRandom, JoinFailure code) {
  Message m = MakeSimple(MessageType::JoinFailed);
  m.IsRandom = isRandom;
  m.Code = static_cast<std::uint16_t>(code);
  m.Text = JoinFailureText(code);
  return m;
}

}  // namespace rooms
