#include "online/online_versus_session.h"

#include "engine/log.h"
#include "engine/random.h"
#include "online/online_versus_lan.h"
#include "online/online_versus_messages.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "services/games_service.h"
#include "services/multiplayer_service.h"
#include "session/game_manager.h"

namespace {

rooms::RoomOptions RoomSettings(const char* roomType) {
  rooms::RoomOptions options;
  options.MaxPlayers = OnlineVersusSession::RoomPlayerLimit;
  options.IsOpen = true;
  options.IsVisible = true;
  options.CustomProperties[OnlineVersusSession::RoomTypeProperty] = roomType;
  options.LobbyProperties = {OnlineVersusSession::RoomTypeProperty};
  return options;
}

}  // namespace

OnlineVersusSession::OnlineVersusSession(services::MultiplayerService& service_)
    : service(service_), lan(std::make_unique<OnlineVersusLan>(*this, service_)) {}

OnlineVersusSession::~OnlineVersusSession() { service.Client().Callbacks = {}; }

services::RoomsClient& OnlineVersusSession::Client() { return service.Client(); }

const std::string& OnlineVersusSession::RoomName() const { return roomName; }

void OnlineVersusSession::Subscribe(OnlineVersusLobbyEvents* events) { lobbyEvents = events; }

void OnlineVersusSession::Unsubscribe(OnlineVersusLobbyEvents* events) {
  if (lobbyEvents == events) lobbyEvents = nullptr;
}

void OnlineVersusSession::RegisterWithMultiplayerService(int networkObjectId) {
  services::RoomsCallbacks& c = service.Client().Callbacks;
  c.OnConnectedToMaster = [this] {
    engine::LogInfo("OnConnectedToMaster");
    if (!roomAfterConnect.empty()) {
      ConnectOnlineVersusPrivateRoom(roomAfterConnect);
      roomAfterConnect.clear();
    }
    if (lobbyEvents != nullptr) lobbyEvents->OnConnectedToOnlineVersusMasterServer();
  };
  c.OnDisconnected = [this](const std::string& reason) {
    engine::LogInfo("OnDisconnected " + reason);
    roomAfterConnect.clear();
    const bool wasOnNetwork = lan->IsOnNetwork();
    lan->OnDisconnected();
    if (lobbyEvents != nullptr) {
      if (wasOnNetwork) {
        const bool isKeyNotTrusted = service.Client().LastDisconnect().Cause == services::RoomsFailure::KeyNotTrusted;
        lobbyEvents->OnOnlineVersusNetworkMatchFailed(reason, isKeyNotTrusted);
      }
      else lobbyEvents->OnOnlineVersusServiceUnreachable(reason);
    } else if (OnDisconnectedWithoutMenu) {
      OnDisconnectedWithoutMenu(reason);
    }
  };
  c.OnJoinedRoom = [this] {
    engine::LogInfo("OnJoinedRoom");
    roomName = service.Client().RoomName();
    InitializeOnlineVersusGame();
  };
  c.OnJoinRandomFailed = [this](int code, const std::string& message) { OnJoinFailed(true, code, message); };
  c.OnJoinRoomFailed = [this](int code, const std::string& message) { OnJoinFailed(false, code, message); };
  c.OnLeftRoom = [] { engine::LogInfo("OnLeftRoom"); };
  c.OnPlayerEnteredRoom = [this](const rooms::PlayerInfo& player) {
    engine::LogInfo("OnPlayerEnteredRoom " + player.Nickname);
    InitializeOnlineVersusGame();
  };
  c.OnPlayerLeftRoom = [](const rooms::PlayerInfo& player) {
    engine::LogInfo("OnPlayerLeftRoom " + player.Nickname);
    GameManager::Instance().SetIsOnlineVersusRemotePlayerConnected(false);
  };
  c.OnRemoteCall = [this](const std::string& method, int, const rooms::Bytes& payload) {
    if (method != RemoteCallName) {
      engine::LogError("A remote call named \"" + method + "\" is not the game's; it is dropped.");
      return;
    }
    ProcessOnlineVersusEncodedMessage(payload);
  };
  engine::LogInfo("Online play registered as network object " + std::to_string(networkObjectId) + ".");
}

std::string OnlineVersusSession::JoinFailureLine(bool isRandom, int code, const std::string& message) const {
  if (code == static_cast<int>(rooms::JoinFailure::RoomFull)) {
    return isRandom ? "The room found was full; try again." : "The room " + requestedRoomName + " is full.";
  }
  return message.empty() ? "The room could not be joined." : message + ".";
}

void OnlineVersusSession::OnJoinFailed(bool isRandom, int code, const std::string& message) {
  engine::LogError(std::string(isRandom ? "OnJoinRandomFailed" : "OnJoinRoomFailed") + " " + std::to_string(code) +
                   " " + message);
  const std::string line = JoinFailureLine(isRandom, code, message);
  if (lobbyEvents != nullptr) {
    if (isRandom) lobbyEvents->OnJoinOnlineVersusPublicRoomFailed(line);
    else lobbyEvents->OnJoinOnlineVersusPrivateRoomFailed(line);
  } else if (OnJoinFailedWithoutMenu) {
    OnJoinFailedWithoutMenu(code, message);
  }
}

bool OnlineVersusSession::IsConnectedAndReady() const { return service.Client().IsConnectedAndReady(); }

void OnlineVersusSession::ConnectOnlineVersusMasterServer() {
  services::RoomsClient& client = service.Client();
  if (client.IsConnected()) return;
  // The room service always seals its datagrams; the nickname is the games-service player's.
  client.SetNickname(services::GamesService::Instance().SignedInPlayerName());
  service.Connect();
}

void OnlineVersusSession::DisconnectOnlineVersusMasterServer() {
  roomAfterConnect.clear();
  service.Client().Disconnect();
  lan->OnDisconnected();
}

void OnlineVersusSession::ConnectOnlineVersusPrivateRoomOnServer(const services::RoomsServerAddress& server,
                                                                 const std::string& name) {
  services::RoomsClient& client = service.Client();
  client.Disconnect();
  client.SetNickname(services::GamesService::Instance().SignedInPlayerName());
  roomAfterConnect = name;
  service.ConnectTo(server);
}

void OnlineVersusSession::ConnectOnlineVersusPublicRoom() {
  const rooms::RoomOptions options = RoomSettings(PublicRoomType);
  service.Client().JoinRandomRoom(options.CustomProperties, RoomPlayerLimit, options);
  GameManager::Instance().SetIsOnlineVersusMatchPublic(true);
}

void OnlineVersusSession::ConnectOnlineVersusPrivateRoom(const std::string& roomName) {
  requestedRoomName = roomName;
  service.Client().JoinOrCreateRoom(roomName, RoomSettings(PrivateRoomType));
  GameManager::Instance().SetIsOnlineVersusMatchPublic(false);
}

void OnlineVersusSession::DisconnectOnlineVerusRoom() { service.Client().LeaveRoom(); }

void OnlineVersusSession::InitializeOnlineVersusGame() {
  services::RoomsClient& client = service.Client();
  if (client.PlayerCount() != client.MaxPlayers()) return;
  if (client.OtherPlayers().empty()) return;
  const rooms::PlayerInfo other = client.OtherPlayers().front();
  if (client.IsMasterClient()) client.SetRoomFlags(false, false);
  lan->OnRoomFull();
  GameManager& gm = GameManager::Instance();
  gm.SetIsOnlineVersusRemotePlayerConnected(true);
  gm.SetOnlineVersusRemotePlayerName(other.Nickname);
  gm.SetOnlineVersusPlayOrderToken(engine::Random::Shared().Value());
  SendOnlineVersusGameStartExchangeMessage();
}

void OnlineVersusSession::SendOnlineVersusGameStartExchangeMessage() {
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& setting = gm.PlayerSetting();
  OnlineVersusGameStartExchangeMessage message;
  message.PlayOrderToken = gm.OnlineVersusPlayOrderToken();
  message.BallAppearanceIndex = setting.BallAppearanceIndices[0];
  message.BallHookRating = setting.BallHookRatings[0];
  message.Ball2AppearanceIndex = setting.BallAppearanceIndices[1];
  message.Ball2HookRating = setting.BallHookRatings[1];
  message.OnlineVersusWinCount = gm.GameStatistic().TenPinGameOnlineVersusWinCount;
  message.PreferredOilPatternIndex = setting.TenPinAlleyPreferredOilPatternIndex;
  Send(message);
}

void OnlineVersusSession::SendBowlNotify(const BowlAttribute& attribute) {
  OnlineVersusBowlNotifyMessage message;
  message.BowlAttribute = attribute;
  Send(message);
}

void OnlineVersusSession::StartSendingCorrections() { nextSentCorrectionSequenceNumber = 0; }

void OnlineVersusSession::SendPhysicsCorrection(match::PhysicsCorrection correction) {
  correction.SequenceNumber = nextSentCorrectionSequenceNumber++;
  Send(OnlineVersusPhysicsCorrectionMessage(std::move(correction)));
}

void OnlineVersusSession::SendShotResult(const match::RemoteShotResult& result) {
  OnlineVersusShotResultMessage message;
  message.FrameIndex = result.FrameIndex;
  message.ShotIndex = result.ShotIndex;
  message.FallenPinIndices.assign(result.FallenPinIndices.begin(), result.FallenPinIndices.end());
  Send(message);
}

void OnlineVersusSession::SendChangeBall(int ballIndex) {
  OnlineVersusChangeBallMessage message;
  message.BallIndex = ballIndex;
  Send(message);
}

bool OnlineVersusSession::IsInRoom() const {
  const services::RoomsClient& client = service.Client();
  return client.IsConnectedAndReady() && client.IsInRoom();
}

void OnlineVersusSession::AttachGame(std::function<bool()> isRemoteTurn_) {
  isGameAttached = true;
  isRemoteTurn = std::move(isRemoteTurn_);
}

void OnlineVersusSession::DetachGame() {
  isGameAttached = false;
  isRemoteTurn = nullptr;
  ClearQueues();
}

void OnlineVersusSession::ClearQueues() {
  receivedBowlNotices.clear();
  receivedCorrections.clear();
  receivedShotResults.clear();
  receivedChangeBallIndices.clear();
  nextSentCorrectionSequenceNumber = 0;
  lastTakenCorrectionSequenceNumber = -1;
}

void OnlineVersusSession::StartGame() {
  // The messages that came between the end of the exchange and the game's start.
  isHoldingGameMessages = false;
  std::vector<std::vector<std::uint8_t>> held;
  held.swap(heldMessages);
  for (const std::vector<std::uint8_t>& bytes : held) ProcessOnlineVersusEncodedMessage(bytes);
}

template <typename T>
static std::optional<T> TakeFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

std::optional<BowlAttribute> OnlineVersusSession::TakeBowlNotify() { return TakeFront(receivedBowlNotices); }

void OnlineVersusSession::StartTakingCorrections() { lastTakenCorrectionSequenceNumber = -1; }

std::optional<match::PhysicsCorrection> OnlineVersusSession::TakeCorrection(int frameIndex, int shotIndex) {
  auto found = receivedCorrections.find({frameIndex, shotIndex});
  if (found == receivedCorrections.end()) return std::nullopt;
  std::optional<match::PhysicsCorrection> correction = TakeFront(found->second);
  // A number already taken (a duplicate, or one from before) is discarded.
  if (!correction || correction->SequenceNumber <= lastTakenCorrectionSequenceNumber) return std::nullopt;
  ++lastTakenCorrectionSequenceNumber;
  return correction;
}

std::size_t OnlineVersusSession::QueuedCorrections(int frameIndex, int shotIndex) const {
  auto found = receivedCorrections.find({frameIndex, shotIndex});
  return found == receivedCorrections.end() ? 0 : found->second.size();
}

bool OnlineVersusSession::HasShotResult() const { return !receivedShotResults.empty(); }

std::optional<match::RemoteShotResult> OnlineVersusSession::TakeShotResult() { return TakeFront(receivedShotResults); }

bool OnlineVersusSession::HasChangeBall() const { return !receivedChangeBallIndices.empty(); }

std::optional<int> OnlineVersusSession::TakeChangeBall() { return TakeFront(receivedChangeBallIndices); }

void OnlineVersusSession::Send(const RemoteMessage& message) {
  if (!service.Client().SendRemoteCall(RemoteCallName, message.Encode())) {
    engine::LogError("An online message could not be sent (not in a room, or too long).");
  }
}

void OnlineVersusSession::ProcessOnlineVersusEncodedMessage(std::span<const std::uint8_t> bytes) {
  const std::optional<RemoteMessageType> type = RemoteMessage::GetMessageType(bytes);
  if (!type) return;
  if (isHoldingGameMessages && *type != RemoteMessageType::OnlineVersusGameStartExchange) {
    if (heldMessages.size() < MaxHeldMessages) {
      heldMessages.emplace_back(bytes.begin(), bytes.end());
    } else {
      engine::LogError("Too many online messages came before the game started; one is dropped.");
    }
    return;
  }
  switch (*type) {
    case RemoteMessageType::OnlineVersusGameStartExchange: {
      OnlineVersusGameStartExchangeMessage message;
      if (message.Decode(bytes)) OnGameStartExchangeMessage(message);
      return;
    }
    case RemoteMessageType::OnlineVersusBowlNotify: {
      OnlineVersusBowlNotifyMessage message;
      if (!message.Decode(bytes)) return;
      if (isGameAttached) receivedBowlNotices.push_back(message.BowlAttribute);
      return;
    }
    case RemoteMessageType::OnlineVersusPhysicsCorrection: {
      OnlineVersusPhysicsCorrectionMessage message;
      if (!message.Decode(bytes)) return;
      // Only the remote bowler's shot is corrected; a correction during the local turn is stale.
      if (!isGameAttached || !isRemoteTurn || !isRemoteTurn()) return;
      receivedCorrections[{message.FrameIndex, message.ShotIndex}].push_back(std::move(message));
      return;
    }
    case RemoteMessageType::OnlineVersusShotResult: {
      OnlineVersusShotResultMessage message;
      if (!message.Decode(bytes)) return;
      if (isGameAttached) {
        receivedShotResults.push_back({message.FrameIndex, message.ShotIndex,
                                       std::vector<int>(message.FallenPinIndices.begin(), message.FallenPinIndices.end())});
      }
      return;
    }
    case RemoteMessageType::OnlineVersusChangeBall: {
      OnlineVersusChangeBallMessage message;
      if (!message.Decode(bytes)) return;
      if (isGameAttached) receivedChangeBallIndices.push_back(message.BallIndex);
      return;
    }
  }
  engine::LogError("A message of unknown type " + std::to_string(static_cast<int>(*type)) + " is dropped.");
}

void OnlineVersusSession::OnGameStartExchangeMessage(const OnlineVersusGameStartExchangeMessage& message) {
  GameManager& gm = GameManager::Instance();
  GameManager::OnlineVersusRemoteGameStart start;
  start.PlayOrderToken = message.PlayOrderToken;
  start.BallAppearanceIndex = message.BallAppearanceIndex;
  start.BallHookRating = message.BallHookRating;
  start.Ball2AppearanceIndex = message.Ball2AppearanceIndex;
  start.Ball2HookRating = message.Ball2HookRating;
  start.WinCount = message.OnlineVersusWinCount;
  start.PreferredOilPatternIndex = message.PreferredOilPatternIndex;
  gm.SetOnlineVersusRemoteGameStart(start);
  if (gm.OnlineVersusRemotePlayOrderToken() == gm.OnlineVersusPlayOrderToken()) {
    // Both devices drew the same token: both draw again, so neither starts on a tie.
    gm.SetOnlineVersusPlayOrderToken(engine::Random::Shared().Value());
    SendOnlineVersusGameStartExchangeMessage();
    return;
  }
  if (lobbyEvents == nullptr && !OnGameStartExchangeCompletedWithoutMenu) return;  // during a game: only stored
  isHoldingGameMessages = true;
  heldMessages.clear();
  if (lobbyEvents != nullptr) {
    lobbyEvents->OnStartTenPinOnlineVersusGame();
  } else {
    OnGameStartExchangeCompletedWithoutMenu();
  }
}
