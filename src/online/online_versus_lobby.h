// The matchmaking operations the main menu's online pages call, and what the online session
// tells the menu back. The session implements the lobby beneath the menu; until something
// provides it, the menu says online play is not available instead of leading the player to a
// page that never moves on.
#pragma once
#include <string>

// What happened on the way to a game, for the one page that waits on it. Told on the main
// thread, only to the subscriber of the lobby.
class OnlineVersusLobbyEvents {
public:
  virtual ~OnlineVersusLobbyEvents() = default;
  virtual void OnConnectedToOnlineVersusMasterServer() = 0;
  // The room service could not be reached (or dropped the connection); cause is the one line
  // that says why ("No server answered at 127.0.0.1:47600.").
  virtual void OnOnlineVersusServiceUnreachable(const std::string& cause) = 0;
  // A refused join; why is the line shown on the mode page ("The room LANE7 is full.").
  virtual void OnJoinOnlineVersusPublicRoomFailed(const std::string& why) = 0;
  virtual void OnJoinOnlineVersusPrivateRoomFailed(const std::string& why) = 0;
  // The game-start exchange is complete: the game can start.
  virtual void OnStartTenPinOnlineVersusGame() = 0;
  // The connection to a host on the local network (or to this device's own) failed or ended;
  // isKeyNotTrusted: the server that answered could not prove it holds the key of its code.
  virtual void OnOnlineVersusNetworkMatchFailed(const std::string& reason, bool isKeyNotTrusted) = 0;
};

class OnlineVersusLobby {
 public:
  virtual ~OnlineVersusLobby() = default;

  // One page listens at a time: a new subscriber takes the place of the last, and a subscriber
  // that goes away unsubscribes itself (only if it is still the one listening).
  virtual void Subscribe(OnlineVersusLobbyEvents* events) = 0;
  virtual void Unsubscribe(OnlineVersusLobbyEvents* events) = 0;

  // Whether the multiplayer service reports itself connected and ready for room requests.
  virtual bool IsConnectedAndReady() const = 0;
  // Connects to the service unless already connected; the subscriber is then told
  // OnConnectedToOnlineVersusMasterServer().
  virtual void ConnectOnlineVersusMasterServer() = 0;
  virtual void DisconnectOnlineVersusMasterServer() = 0;
  // Joins a random public room or creates one.
  virtual void ConnectOnlineVersusPublicRoom() = 0;
  // Joins or creates the room of that name.
  virtual void ConnectOnlineVersusPrivateRoom(const std::string& roomName) = 0;
  // Leaves the room and stays connected to the service.
  virtual void DisconnectOnlineVerusRoom() = 0;
};
