// The room directory and public lobby that several room servers share, so they act as one
// service: which node owns each room name, and which public rooms still wait for players. Kept
// in Redis, with every change made atomically on the Redis side (a Lua script), so no two nodes
// ever own one name and no waiting room is handed out beyond its free places. A node's entries
// carry a time to live that its heartbeat renews; when a node stops, they lapse.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace rooms {

struct LobbyOffer {
  std::string RoomName;
  std::string OwnerAddress;
};

// An answer from Redis that may hold nothing: IsAnswered tells "nothing there" from "no answer".
template <typename T>
struct DirectoryReply {
  bool IsAnswered = false;
  std::optional<T> Value;
};

class RoomDirectory {
public:
  // Connects to Redis at host:port; nothing (and error set) when it cannot. Every call waits at
  // most timeoutSeconds for Redis; one that takes longer fails, and the next reconnects.
  static std::unique_ptr<RoomDirectory> Connect(const std::string& redisAddress, std::string nodeAddress,
                                                int entrySeconds, double timeoutSeconds, std::string& error);
  ~RoomDirectory();

  const std::string& NodeAddress() const { return nodeAddress; }
  // The address of the node that owns the name; this node's own address when the name was free
  // (or its owner has stopped) and is now claimed for it. Nothing when Redis cannot be reached.
  std::optional<std::string> ClaimRoom(const std::string& name);
  // These two are false when Redis did not answer.
  bool ReleaseRoom(const std::string& name, const std::string& lobbyKey);
  // Lists the room in the lobby under lobbyKey with that many free places (0 takes it out).
  bool OfferRoom(const std::string& lobbyKey, const std::string& name, int freePlaces);
  // Takes one free place of a waiting room of another node or this one, atomically.
  DirectoryReply<LobbyOffer> TakePlace(const std::string& lobbyKey);
  // Renews this node's entry and those of the rooms it owns; false when Redis did not answer.
  bool Heartbeat(const std::vector<std::string>& ownedRooms);
  bool IsReachable() const { return context != nullptr; }

private:
  RoomDirectory(std::string host, int port, std::string nodeAddress, int entrySeconds, double timeoutSeconds);
  bool Reconnect();
  // Runs one command; nothing when Redis fails (the context is dropped and rebuilt next time).
  std::optional<std::vector<std::string>> Command(const std::vector<std::string>& args);

  std::string host;
  int port;
  std::string nodeAddress;
  int entrySeconds;
  double timeoutSeconds;
  redisContext* context = nullptr;
};

}  // namespace rooms
