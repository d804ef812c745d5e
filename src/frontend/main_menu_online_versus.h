// The matchmaking operations the main menu's online pages call. They belong to the game manager
// once online play exists; until something provides them, the menu says online play is not
// available instead of leading the player to a page that never moves on.
#pragma once
#include <string>

class OnlineVersusLobby {
 public:
  virtual ~OnlineVersusLobby() = default;

  // Whether the multiplayer service reports itself connected and ready for room requests.
  virtual bool IsConnectedAndReady() const = 0;
  // Connects to the service unless already connected; the game manager then tells the menu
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
