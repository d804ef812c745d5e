// The multiplayer client: speaks the room service's protocol over ENet, always encrypted, and
// hands every callback and remote call to the game on the thread that calls Dispatch() (the
// main thread, once per frame), never on the network thread. Room state (players, master,
// flags) is what the dispatched callbacks have told, so it is consistent with them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/protocol.h"
#include "server/secure_channel.h"

namespace services {

struct RoomsServerAddress {
  std::string Host = "127.0.0.1";
  std::uint16_t Port = rooms::DefaultPort;
  rooms::PublicKey Key{};  // the server's pinned public key
};

struct RoomsConnectSettings {
  RoomsServerAddress Server;
  std::uint32_t AppVersion = 0;
  // How long the server has to welcome the client before the connection counts as failed.
  double AnswerSeconds = 5;
  // Called on the network thread once when the server does not answer in time; when it returns
  // true, the client tries again (the embedded default starts its own server here).
  std::function<bool()> OnNoAnswer;
  double RetryAnswerSeconds = 5;
};

// Why a connection ended or never began: each cause is one line the player can act on.
enum class RoomsFailure {
  None,
  NoAnswer,            // nothing answered at the address
  KeyNotTrusted,       // a server answered but could not prove it holds the trusted key
  NetworkUnreachable,  // this device has no route to the address
  AddressNotFound,     // the host name does not resolve
  ServerFull,          // the server takes no more players
  ClosedByServer,      // the server said goodbye, with its reason
  ConnectionLost,      // a working connection stopped answering
  SettingsUnusable,    // the service settings name no usable server (Detail says why)
};
struct RoomsDisconnect {
  RoomsFailure Cause = RoomsFailure::None;
  std::string Address;  // HOST:PORT
  std::string Detail;   // the server's own reason, when it gave one
};
// The one line shown and logged for a failure, e.g. "No server answered at 127.0.0.1:47600.".
std::string DescribeForPlayer(const RoomsDisconnect& failure);

// The callbacks, each run inside Dispatch().
struct RoomsCallbacks {
  std::function<void()> OnConnectedToMaster;
  // The reason is DescribeForPlayer(LastDisconnect()).
  std::function<void(const std::string& reason)> OnDisconnected;
  std::function<void()> OnJoinedRoom;
  std::function<void(int code, const std::string& message)> OnJoinRandomFailed;
  std::function<void(int code, const std::string& message)> OnJoinRoomFailed;
  std::function<void()> OnLeftRoom;
  std::function<void(const rooms::PlayerInfo& player)> OnPlayerEnteredRoom;
  std::function<void(const rooms::PlayerInfo& player)> OnPlayerLeftRoom;
  std::function<void(int newMasterActor)> OnMasterClientSwitched;
  std::function<void(bool isOpen, bool isVisible)> OnRoomFlagsChanged;
  std::function<void(const std::string& method, int senderActor, const rooms::Bytes& payload)> OnRemoteCall;
};

class RoomsClient {
public:
  // With a network thread (the game) or without one, the owner then calling Service() itself
  // (the load tool, which drives thousands of clients from a few threads).
  enum class Threading { NetworkThread, CallerServices };
  explicit RoomsClient(Threading threading = Threading::NetworkThread);
  // A disconnect says goodbye only once the server has acknowledged everything sent before it
  // (a lossy link may hold a message back for seconds of resends). The destructor of a client
  // with a network thread waits for that at most GoodbyeSeconds, so a game that quits right
  // after its last message still delivers it.
  static constexpr double GoodbyeSeconds = 10;
  ~RoomsClient();
  RoomsClient(const RoomsClient&) = delete;
  RoomsClient& operator=(const RoomsClient&) = delete;

  RoomsCallbacks Callbacks;

  void SetNickname(std::string nickname) { nickname_ = std::move(nickname); }
  const std::string& Nickname() const { return nickname_; }
  // A connection is open or being opened.
  bool IsConnected() const { return isConnected; }
  // The server has welcomed this client: room requests may be made.
  bool IsConnectedAndReady() const { return isReady; }
  // Starts connecting unless already connected; false (and nothing done) when already connected.
  bool Connect(RoomsConnectSettings settings);
  void Disconnect();
  // A connection that could not even start: told through Dispatch as OnDisconnected, like any
  // other failure, so the caller has one path for them.
  void ReportFailure(RoomsDisconnect failure);

  void JoinRandomRoom(const rooms::Properties& expected, std::uint8_t maxPlayers, const rooms::RoomOptions& options);
  void JoinOrCreateRoom(const std::string& name, const rooms::RoomOptions& options);
  void LeaveRoom();

  bool IsInRoom() const { return isInRoom; }
  const std::string& RoomName() const { return roomName; }
  int PlayerCount() const { return isInRoom ? static_cast<int>(others.size()) + 1 : 0; }
  int MaxPlayers() const { return isInRoom ? roomOptions.MaxPlayers : 0; }
  const std::vector<rooms::PlayerInfo>& OtherPlayers() const { return others; }
  int LocalActorNumber() const { return localActor; }
  int MasterActorNumber() const { return masterActor; }
  bool IsMasterClient() const { return isInRoom && localActor == masterActor; }
  bool IsRoomOpen() const { return roomOptions.IsOpen; }
  bool IsRoomVisible() const { return roomOptions.IsVisible; }
  // The master client only; others get a log line and nothing is sent.
  void SetRoomFlags(bool isOpen, bool isVisible);
  // Sends the named call with its bytes to the room's other players, reliably and in order.
  // False when not in a room or the payload passes the service's limit.
  bool SendRemoteCall(const std::string& method, rooms::Bytes payload);

  // Runs the callbacks that have arrived; returns how many ran.
  int Dispatch();
  // CallerServices only: one network round, waiting up to timeoutMs for traffic.
  void Service(int timeoutMs);
  // CallerServices only: the socket traffic arrives on (-1 until the first Service() after
  // Connect()), so a caller running many clients can service the ones that have traffic.
  int Socket() const;

  // Why the last connection ended (Cause None while it works or before the first).
  const RoomsDisconnect& LastDisconnect() const { return lastDisconnect; }

  // Packets from the server that failed to open or decode (forged, replayed, reordered, garbage).
  std::uint64_t DroppedPackets() const;

  struct Network;

private:
  struct Event;
  void Post(rooms::Message message);
  void ApplyEvent(const Event& event);
  void ClearRoom();
  // With the connection gone no join or leave is on its way.
  void ForgetRoomRequests();

  Threading threading;
  std::unique_ptr<Network> net;
  std::thread thread;

  std::string nickname_;
  RoomsDisconnect lastDisconnect;
  bool isConnected = false;
  bool isReady = false;
  std::uint64_t generation = 0;
  bool isInRoom = false;
  // A join is on its way; a leave asked for meanwhile is sent once the join answers, and the room
  // it joined is left again without the join being announced (the leave is, as asked for).
  bool isJoinPending = false;
  bool isLeaveAfterJoin = false;
  bool isLeavingUnannounced = false;
  std::string roomName;
  rooms::RoomOptions roomOptions;
  std::vector<rooms::PlayerInfo> others;
  int localActor = 0;
  int masterActor = 0;
};

}  // namespace services
