#include "online/online_versus_session.h"

#include "engine/log.h"
#include "engine/random.h"
#include "frontend/main_menu_scene_manager.h"
#include "gameplay/game_play_scene_manager.h"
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

MainMenuSceneManager* ActiveMainMenu() {
  SceneManager* active = GameManager::Instance().ActiveSceneManager;
  if (active == nullptr || active->Kind() != SceneManagerKind::MainMenu) return nullptr;
  return static_cast<MainMenuSceneManager*>(active);
}

GamePlaySceneManager* ActiveGamePlay() {
  SceneManager* active = GameManager::Instance().ActiveSceneManager;
  if (active == nullptr || active->Kind() != SceneManagerKind::BowlingGame) return nullptr;
  return static_cast<GamePlaySceneManager*>(active);
}

}  // namespace

OnlineVersusSession::OnlineVersusSession(services::MultiplayerService& service_)
    : service(service_), lan(std::make_unique<OnlineVersusLan>(*this, service_)) {}

OnlineVersusSession::~OnlineVersusSession() { service.Client().Callbacks = {}; }

services::RoomsClient& OnlineVersusSession::Client() { return service.Client(); }

const std::string& OnlineVersusSession::RoomName() const { return roomName; }

void OnlineVersusSession::RegisterWithMultiplayerService(int networkObjectId) {
  services::RoomsCallbacks& c = service.Client().Callbacks;
  c.OnConnectedToMaster = [this] {
    engine::LogInfo("OnConnectedToMaster");
    if (!roomAfterConnect.empty()) {
      ConnectOnlineVersusPrivateRoom(roomAfterConnect);
      roomAfterConnect.clear();
    }
    if (MainMenuSceneManager* menu = ActiveMainMenu()) menu->OnConnectedToOnlineVersusMasterServer();
  };
  c.OnDisconnected = [this](const std::string& reason) {
    engine::LogInfo("OnDisconnected " + reason);
    roomAfterConnect.clear();
    const bool wasOnNetwork = lan->IsOnNetwork();
    lan->OnDisconnected();
    if (MainMenuSceneManager* menu = ActiveMainMenu()) {
      if (wasOnNetwork) {
        const bool isKeyNotTrusted = service.Client().LastDisconnect().Cause == services::RoomsFailure::KeyNotTrusted;
        menu->OnOnlineVersusNetworkMatchFailed(reason, isKeyNotTrusted);
      }
      else menu->OnOnlineVersusServiceUnreachable(reason);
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
    GameManager::Instance().IsOnlineVersusRemotePlayerConnected = false;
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
  if (MainMenuSceneManager* menu = ActiveMainMenu()) {
    if (isRandom) menu->OnJoinOnlineVersusPublicRoomFailed(line);
    else menu->OnJoinOnlineVersusPrivateRoomFailed(line);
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
  GameManager::Instance().IsOnlineVersusMatchPublic = true;
}

void OnlineVersusSession::ConnectOnlineVersusPrivateRoom(const std::string& roomName) {
  requestedRoomName = roomName;
  service.Client().JoinOrCreateRoom(roomName, RoomSettings(PrivateRoomType));
  GameManager::Instance().IsOnlineVersusMatchPublic = false;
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
  gm.IsOnlineVersusRemotePlayerConnected = true;
  gm.OnlineVersusRemotePlayerName = other.Nickname;
  gm.OnlineVersusPlayOrderToken = engine::Random::Shared().Value();
  SendOnlineVersusGameStartExchangeMessage();
}

void OnlineVersusSession::SendOnlineVersusGameStartExchangeMessage() {
  GameManager& gm = GameManager::Instance();
  const PlayerSetting& setting = gm.PlayerSetting();
  OnlineVersusGameStartExchangeMessage message;
  message.PlayOrderToken = gm.OnlineVersusPlayOrderToken;
  message.BallAppearanceIndex = setting.BallAppearanceIndices[0];
  message.BallHookRating = setting.BallHookRatings[0];
  message.Ball2AppearanceIndex = setting.BallAppearanceIndices[1];
  message.Ball2HookRating = setting.BallHookRatings[1];
  message.OnlineVersusWinCount = gm.GameStatistic().TenPinGameOnlineVersusWinCount;
  message.PreferredOilPatternIndex = setting.TenPinAlleyPreferredOilPatternIndex;
  Send(message);
}

void OnlineVersusSession::SendOnlineVersusBowlNotifyMessage(const BowlAttribute& bowlAttribute) {
  OnlineVersusBowlNotifyMessage message;
  message.BowlAttribute = bowlAttribute;
  Send(message);
}

void OnlineVersusSession::SendOnlineVersusPhysicsCorrectionMessage(const OnlineVersusPhysicsCorrectionMessage& message) {
  Send(message);
}

void OnlineVersusSession::SendOnlineVersusShotResultMessage(const OnlineVersusShotResultMessage& message) {
  Send(message);
}

void OnlineVersusSession::SendOnlineVersusChangeBallMessage(const OnlineVersusChangeBallMessage& message) {
  Send(message);
}

void OnlineVersusSession::Send(const RemoteMessage& message) {
  if (!service.Client().SendRemoteCall(RemoteCallName, message.Encode())) {
    engine::LogError("An online message could not be sent (not in a room, or too long).");
  }
}

void OnlineVersusSession::ProcessOnlineVersusEncodedMessage(std::span<const std::uint8_t> bytes) {
  const std::optional<RemoteMessageType> type = RemoteMessage::GetMessageType(bytes);
  if (!type) return;
  GamePlaySceneManager* play = ActiveGamePlay();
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
      if (play != nullptr && play->OnlineVersus != nullptr) {
        play->OnlineVersus->OnOnlineVersusBowlNotifyMessageReceived(message.BowlAttribute);
      }
      return;
    }
    case RemoteMessageType::OnlineVersusPhysicsCorrection: {
      OnlineVersusPhysicsCorrectionMessage message;
      if (!message.Decode(bytes)) return;
      if (play != nullptr && play->OnlineVersus != nullptr) {
        play->OnlineVersus->OnOnlineVersusPhysicsCorrectionMessageReceived(message);
      }
      return;
    }
    case RemoteMessageType::OnlineVersusShotResult: {
      OnlineVersusShotResultMessage message;
      if (!message.Decode(bytes)) return;
      if (play != nullptr) {
        play->ReceivedOnlineVersusShotResults.push_back(
            {message.FrameIndex, message.ShotIndex, std::vector<int>(message.FallenPinIndices.begin(), message.FallenPinIndices.end())});
      }
      return;
    }
    case RemoteMessageType::OnlineVersusChangeBall: {
      OnlineVersusChangeBallMessage message;
      if (!message.Decode(bytes)) return;
      if (play != nullptr) play->ReceivedOnlineVersusChangeBallIndices.push_back(message.BallIndex);
      return;
    }
  }
  engine::LogError("A message of unknown type " + std::to_string(static_cast<int>(*type)) + " is dropped.");
}

void OnlineVersusSession::OnGameStartExchangeMessage(const OnlineVersusGameStartExchangeMessage& message) {
  GameManager& gm = GameManager::Instance();
  gm.OnlineVersusRemotePlayOrderToken = message.PlayOrderToken;
  gm.OnlineVersusRemoteBallAppearanceIndex = message.BallAppearanceIndex;
  gm.OnlineVersusRemoteBallHookRating = message.BallHookRating;
  gm.OnlineVersusRemoteBall2AppearanceIndex = message.Ball2AppearanceIndex;
  gm.OnlineVersusRemoteBall2HookRating = message.Ball2HookRating;
  gm.OnlineVersusRemotePlayerWinCount = message.OnlineVersusWinCount;
  gm.OnlineVersusRemotePlayerPreferredOilPatternIndex = message.PreferredOilPatternIndex;
  if (gm.OnlineVersusRemotePlayOrderToken == gm.OnlineVersusPlayOrderToken) {
    // Both devices drew the same token: both draw again, so neither starts on a tie.
    gm.OnlineVersusPlayOrderToken = engine::Random::Shared().Value();
    SendOnlineVersusGameStartExchangeMessage();
    return;
  }
  MainMenuSceneManager* menu = ActiveMainMenu();
  if (menu == nullptr && !OnGameStartExchangeCompletedWithoutMenu) return;  // during a game: only stored
  isHoldingGameMessages = true;
  heldMessages.clear();
  if (menu != nullptr) {
    menu->OnStartTenPinOnlineVersusGame();
  } else {
    OnGameStartExchangeCompletedWithoutMenu();
  }
}

void OnlineVersusSession::DeliverHeldMessages() {
  isHoldingGameMessages = false;
  std::vector<std::vector<std::uint8_t>> held;
  held.swap(heldMessages);
  for (const std::vector<std::uint8_t>& bytes : held) ProcessOnlineVersusEncodedMessage(bytes);
}
