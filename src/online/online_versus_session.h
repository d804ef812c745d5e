// The game manager's online side: the connection to the room service, public and private rooms,
// the game-start exchange once the room is full, the events the main menu subscribes to, and the
// other device of a game in progress (its received messages queued until the game takes them).
// It lives as long as the game manager, so the connection survives the change from the menu to
// the game.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/bowl_attribute.h"
#include "match/remote_opponent.h"
#include "online/online_versus_lobby.h"

namespace services {
class MultiplayerService;
class RoomsClient;
struct RoomsServerAddress;
}  // namespace services
class OnlineVersusLan;
class RemoteMessage;
class OnlineVersusGameStartExchangeMessage;

class OnlineVersusSession final : public OnlineVersusLobby, public match::RemoteOpponent {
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
  void Subscribe(OnlineVersusLobbyEvents* events) override;
  void Unsubscribe(OnlineVersusLobbyEvents* events) override;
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
  void ProcessOnlineVersusEncodedMessage(std::span<const std::uint8_t> bytes);

  // At most this many messages are held for a game scene that has not started yet.
  static constexpr std::size_t MaxHeldMessages = 256;

  // match::RemoteOpponent
  void AttachGame(std::function<bool()> isRemoteTurn) override;
  void DetachGame() override;
  void ClearQueues() override;
  void StartGame() override;
  void SendBowlNotify(const BowlAttribute& attribute) override;
  void StartSendingCorrections() override;
  void SendPhysicsCorrection(match::PhysicsCorrection correction) override;
  void SendShotResult(const match::RemoteShotResult& result) override;
  void SendChangeBall(int ballIndex) override;
  std::optional<BowlAttribute> TakeBowlNotify() override;
  void StartTakingCorrections() override;
  std::optional<match::PhysicsCorrection> TakeCorrection(int frameIndex, int shotIndex) override;
  bool HasShotResult() const override;
  std::optional<match::RemoteShotResult> TakeShotResult() override;
  bool HasChangeBall() const override;
  std::optional<int> TakeChangeBall() override;
  bool IsInRoom() const override;
  void Disconnect() override { DisconnectOnlineVersusMasterServer(); }
  // The room joined last (empty before the first); kept after leaving it.
  const std::string& RoomName() const override;

  // What is queued for the game now (tests look).
  std::size_t QueuedCorrectionShots() const { return receivedCorrections.size(); }
  std::size_t QueuedCorrections(int frameIndex, int shotIndex) const;
  std::size_t QueuedChangeBalls() const { return receivedChangeBallIndices.size(); }
  int LastTakenCorrectionSequenceNumber() const { return lastTakenCorrectionSequenceNumber; }

  services::RoomsClient& Client();

  // Without a subscriber (headless runs) these are told what the menu would be.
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
  OnlineVersusLobbyEvents* lobbyEvents = nullptr;

  // The game in progress, while a game scene has this opponent.
  bool isGameAttached = false;
  std::function<bool()> isRemoteTurn;
  std::deque<BowlAttribute> receivedBowlNotices;
  // Keyed by FrameIndex, ShotIndex of the shot the corrections belong to.
  std::map<std::pair<int, int>, std::deque<match::PhysicsCorrection>> receivedCorrections;
  std::deque<match::RemoteShotResult> receivedShotResults;
  std::deque<int> receivedChangeBallIndices;
  int nextSentCorrectionSequenceNumber = 0;
  int lastTakenCorrectionSequenceNumber = -1;
};
