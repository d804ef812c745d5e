#include "server/room_directory.h"

#include <hiredis/hiredis.h>

#include "server/protocol.h"

namespace rooms {

namespace {
// Keys: "sf:node:<address>" (a live node), "sf:room:<name>" (its owner's address),
// "sf:free:<name>" (free places the lobby may still hand out), "sf:lobby:<key>" (waiting rooms).
const char* ClaimScript = R"lua(
local owner = redis.call('GET', KEYS[1])
if owner and redis.call('EXISTS', 'sf:node:' .. owner) == 1 then return owner end
redis.call('SET', KEYS[1], ARGV[1], 'EX', ARGV[2])
return ARGV[1]
)lua";

const char* TakeScript = R"lua(
local names = redis.call('LRANGE', KEYS[1], 0, 63)
for _, name in ipairs(names) do
  local owner = redis.call('GET', 'sf:room:' .. name)
  local free = tonumber(redis.call('GET', 'sf:free:' .. name) or '0')
  if owner and free > 0 and redis.call('EXISTS', 'sf:node:' .. owner) == 1 then
    if redis.call('DECR', 'sf:free:' .. name) <= 0 then redis.call('LREM', KEYS[1], 0, name) end
    return {name, owner}
  end
  redis.call('LREM', KEYS[1], 0, name)
end
return false
)lua";

}  // namespace

RoomDirectory::RoomDirectory(std::string h, int p, std::string node, int seconds, double timeout)
    : host(std::move(h)), port(p), nodeAddress(std::move(node)), entrySeconds(seconds), timeoutSeconds(timeout) {}

RoomDirectory::~RoomDirectory() {
  if (context != nullptr) redisFree(context);
}

std::unique_ptr<RoomDirectory> RoomDirectory::Connect(const std::string& redisAddress, std::string nodeAddress,
                                                      int entrySeconds, double timeoutSeconds, std::string& error) {
  std::string host;
  std::uint16_t port = 0;
  if (!ParseHostPort(redisAddress, host, port)) {
    error = "the Redis address must be HOST:PORT, not '" + redisAddress + "'";
    return nullptr;
  }
  std::unique_ptr<RoomDirectory> directory(new RoomDirectory(host, port, std::move(nodeAddress), entrySeconds, timeoutSeconds));
  if (!directory->Reconnect() || !directory->Heartbeat({})) {
    error = "cannot reach Redis at " + redisAddress;
    return nullptr;
  }
  return directory;
}

bool RoomDirectory::Reconnect() {
  if (context != nullptr) return true;
  const auto micros = static_cast<long>(timeoutSeconds * 1e6);
  const timeval timeout{micros / 1000000, micros % 1000000};
  context = redisConnectWithTimeout(host.c_str(), port, timeout);
  if (context == nullptr || context->err != 0) {
    if (context != nullptr) redisFree(context);
    context = nullptr;
    return false;
  }
  redisSetTimeout(context, timeout);
  return true;
}

std::optional<std::vector<std::string>> RoomDirectory::Command(const std::vector<std::string>& args) {
  if (!Reconnect()) return std::nullopt;
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  // Arguments go as counted strings, never through a format, so no name can change a command.
  auto* reply = static_cast<redisReply*>(
      redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
  if (reply == nullptr) {
    redisFree(context);
    context = nullptr;
    return std::nullopt;
  }
  std::vector<std::string> out;
  bool ok = reply->type != REDIS_REPLY_ERROR;
  if (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS) {
    out.emplace_back(reply->str, reply->len);
  } else if (reply->type == REDIS_REPLY_INTEGER) {
    out.push_back(std::to_string(reply->integer));
  } else if (reply->type == REDIS_REPLY_ARRAY) {
    for (std::size_t i = 0; i < reply->elements; ++i) {
      const redisReply* e = reply->element[i];
      if (e->type == REDIS_REPLY_STRING) out.emplace_back(e->str, e->len);
    }
  }
  freeReplyObject(reply);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<std::string> RoomDirectory::ClaimRoom(const std::string& name) {
  auto reply = Command({"EVAL", ClaimScript, "1", "sf:room:" + name, nodeAddress, std::to_string(entrySeconds)});
  if (!reply || reply->empty()) return std::nullopt;
  return reply->front();
}

bool RoomDirectory::ReleaseRoom(const std::string& name, const std::string& lobbyKey) {
  // Only the owner's own entry is removed; a name another node has since claimed stays.
  return Command({"EVAL",
           "if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1], KEYS[2]) end "
           "redis.call('LREM', KEYS[3], 0, ARGV[2]) return 1",
           "3", "sf:room:" + name, "sf:free:" + name, "sf:lobby:" + lobbyKey, nodeAddress, name})
      .has_value();
}

bool RoomDirectory::OfferRoom(const std::string& lobbyKey, const std::string& name, int freePlaces) {
  return Command({"EVAL",
           "redis.call('LREM', KEYS[2], 0, ARGV[1]) "
           "if tonumber(ARGV[2]) > 0 then redis.call('SET', KEYS[1], ARGV[2], 'EX', ARGV[3]) "
           "redis.call('RPUSH', KEYS[2], ARGV[1]) else redis.call('DEL', KEYS[1]) end return 1",
           "2", "sf:free:" + name, "sf:lobby:" + lobbyKey, name, std::to_string(freePlaces),
           std::to_string(entrySeconds)})
      .has_value();
}

DirectoryReply<LobbyOffer> RoomDirectory::TakePlace(const std::string& lobbyKey) {
  auto reply = Command({"EVAL", TakeScript, "1", "sf:lobby:" + lobbyKey});
  if (!reply) return {};
  if (reply->size() != 2) return {true, std::nullopt};
  return {true, LobbyOffer{(*reply)[0], (*reply)[1]}};
}

bool RoomDirectory::Heartbeat(const std::vector<std::string>& ownedRooms) {
  if (!Reconnect()) return false;
  const std::string ttl = std::to_string(entrySeconds);
  const std::string nodeKey = "sf:node:" + nodeAddress;
  int pending = 0;
  auto append = [&](std::vector<std::string> args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
    ++pending;
  };
  append({"SET", nodeKey, nodeAddress, "EX", ttl});
  for (const std::string& name : ownedRooms) {
    append({"EXPIRE", "sf:room:" + name, ttl});
    append({"EXPIRE", "sf:free:" + name, ttl});
  }
  for (int i = 0; i < pending; ++i) {
    void* reply = nullptr;
    if (redisGetReply(context, &reply) != REDIS_OK) {
      redisFree(context);
      context = nullptr;
      return false;
    }
    freeReplyObject(reply);
  }
  return true;
}

}  // namespace rooms
