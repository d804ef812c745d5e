// The game manager's online side: the connection to the room service, public and private rooms,
// the game-start exchange once the room is full, and the routing of received messages to the
// main menu or the bowling scene. It lives as long as the game manager, so the connection
// survives the change from the menu to the game.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "control/bowl_attribute.h"
#include "frontend/main_menu_online_versus.h"

namespace services {
class MultiplayerService;
class RoomsClient;
struct RoomsServerAddress;
}  // namespace services
class OnlineVersusLan;
class GameManager;
class MainMenuSceneManager;
class RemoteMessage;
class OnlineVersusPhysicsCorrectionMessage;
class OnlineVersusShotResultMessage;
class OnlineVersusChangeBallMessage;
class OnlineVersusGameStartExchangeMessage;

class OnlineVersusSession final : public OnlineVersusLobby {
public:
  static constexpr const char* RemoteCallName = "OnOnlineVersusEncodedMessageReceived";
  static constexpr const char* RoomTypeProperty = "RoomType";
  static constexpr const char* PublicRoomType = "OnlineVersusPublic";
  static constexpr const char* PrivateRoomType = "OnlineVersusPrivate";
  static constexpr std::uint8_t RoomPlayerLimit = 2;

  explicit OnlineVersusSession(services::MultiplayerService& service);
  ~OnlineVersusSession() override;

  // Takes the multiplayer client's callbacks: this object is the game's network object.
  void RegisterWithMultiplayerService(int networkObjectId);

  // OnlineVersusLobby
  bool IsConnectedAndReady() const override;
  void ConnectOnlineVersusMasterServer() override;
  void DisconnectOnlineVersusMasterServer() override;
  void ConnectOnlineVersusPublicRoom() override;
  void ConnectOnlineVersusPrivateRoom(const std::string& roomName) override;
  void DisconnectOnlineVerusRoom() override;

  // Leaves the present connection for that server and joins the room there once welcomed (a
  // private match on the local network).
  void ConnectOnlineVersusPrivateRoomOnServer(const services::RoomsServerAddress& server, const std::string& roomName);
  // Hosting and finding private matches on the local network.
  OnlineVersusLan& Lan() { return *lan; }

  void InitializeOnlineVersusGame();
  void SendOnlineVersusGameStartExchangeMessage();
  void SendOnlineVersusBowlNotifyMessage(const BowlAttribute& bowlAttribute);
  void SendOnlineVersusPhysicsCorrectionMessage(const OnlineVersusPhysicsCorrectionMessage& message);
  void SendOnlineVersusShotResultMessage(const OnlineVersusShotResultMessage& message);
  void SendOnlineVersusChangeBallMessage(const OnlineVersusChangeBallMessage& message);
  void ProcessOnlineVersusEncodedMessage(std::span<const std::uint8_t> bytes);

  // Called by the game scene once its start has emptied its queues: the messages that came
  // between the end of the exchange and the scene's start are delivered now.
  void DeliverHeldMessages();
  // At most this many messages are held for a game scene that has not started yet.
  static constexpr std::size_t MaxHeldMessages = 256;

  // The room joined last (empty before the first); kept after leaving it.
  const std::string& RoomName() const;
  services::RoomsClient& Client();

  // Without a main menu (headless runs) these are told what the menu would be.
  std::function<void()> OnGameStartExchangeCompletedWithoutMenu;
  std::function<void(int code, const std::string& message)> OnJoinFailedWithoutMenu;
  std::function<void(const std::string& reason)> OnDisconnectedWithoutMenu;

private:
  void Send(const RemoteMessage& message);
  // The one line the player is shown for a refused join.
  std::string JoinFailureLine(bool isRandom, int code, const std::string& message) const;
  void OnJoinFailed(bool isRandom, int code, const std::string& message);
  void OnGameStartExchangeMessage(const OnlineVersusGameStartExchangeMessage& message);

  services::MultiplayerService& service;
  std::string roomName;
  std::string requestedRoomName;
  // The other device may bowl before this one has loaded its game scene; its messages wait here.
  bool isHoldingGameMessages = false;
  std::vector<std::vector<std::uint8_t>> heldMessages;
  // The room to join once the connection made for it is welcomed.
  std::string roomAfterConnect;
  std::unique_ptr<OnlineVersusLan> lan;
};
