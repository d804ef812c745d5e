#include "online/online_versus_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "ai/ai_glide.h"
#include "control/bowl_camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/rigid_body.h"
#include "gameplay/ai_turn.h"
#include "gameplay/game_play_scene_manager.h"
#include "lane/ball.h"
#include "lane/oil_friction.h"
#include "lane/pin.h"
#include "lane/pins_manager.h"
#include "online/online_versus_session.h"
#include "services/rooms_client.h"
#include "scoring/players_manager.h"
#include "session/game_manager.h"

namespace {

const PlayersManager::Player* CurrentPlayer(const GamePlaySceneManager& sm) {
  return sm.PlayersManager != nullptr ? sm.PlayersManager->CurrentPlayer() : nullptr;
}

bool IsRemoteTurn(const GamePlaySceneManager& sm) {
  const PlayersManager::Player* player = CurrentPlayer(sm);
  return player != nullptr && player->Type() == PlayerType::Remote;
}

std::string PinList(std::vector<int> pins) {
  std::sort(pins.begin(), pins.end());
  std::string text = "[";
  for (std::size_t i = 0; i < pins.size(); ++i) text += (i ? "," : "") + std::to_string(pins[i]);
  return text + "]";
}

// One line per moment on the road of a remote shot, stamped with the machine's steady clock, so
// two copies on one machine can be compared: the bowler's release, and on the other device the
// glide to the received release and the replayed release (the ball rolling).
void LogShotMoment(const GamePlaySceneManager& sm, const char* moment) {
  const PlayersManager::Player* player = CurrentPlayer(sm);
  if (player == nullptr) return;
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  char line[160];
  std::snprintf(line, sizeof line, "Online timing: %s, frame %d ball %d, at %.4f s", moment,
                player->CurrentFrameIndex() + 1, player->CurrentShotIndex() + 1, now);
  engine::LogInfo(line);
}

}  // namespace

OnlineVersusPlay::OnlineVersusPlay(OnlineVersusSession& session_, GamePlaySceneManager& sceneManager_)
    : offlineMaxFrameSeconds(engine::Engine::Instance().GetTime().MaxFrameSeconds),
      session(&session_),
      sceneManager(&sceneManager_) {
  engine::Engine::Instance().GetTime().MaxFrameSeconds = OnlineMaxFrameSeconds;
}

OnlineVersusPlay::~OnlineVersusPlay() { engine::Engine::Instance().GetTime().MaxFrameSeconds = offlineMaxFrameSeconds; }

void OnlineVersusPlay::DisconnectOnlineVersusMasterServer() { session->DisconnectOnlineVersusMasterServer(); }

void OnlineVersusPlay::SendBowlNotify(const BowlAttribute& attribute) { session->SendOnlineVersusBowlNotifyMessage(attribute); }

void OnlineVersusPlay::SendShotResult(const OnlineVersusShotResult& result) {
  LogShotMoment(*sceneManager, "local result sent");
  OnlineVersusShotResultMessage message;
  message.FrameIndex = result.FrameIndex;
  message.ShotIndex = result.ShotIndex;
  message.FallenPinIndices.assign(result.FallenPinIndices.begin(), result.FallenPinIndices.end());
  session->SendOnlineVersusShotResultMessage(message);
}

void OnlineVersusPlay::SendChangeBall(int ballIndex) {
  OnlineVersusChangeBallMessage message;
  message.BallIndex = ballIndex;
  session->SendOnlineVersusChangeBallMessage(message);
}

bool OnlineVersusPlay::IsInOnlineVersusRoom() const {
  const services::RoomsClient& client = session->Client();
  return client.IsConnectedAndReady() && client.IsInRoom();
}

void OnlineVersusPlay::OnOnlineVersusBowlNotifyMessageReceived(const BowlAttribute& attribute) {
  OnlineVersusBowlNotifyMessageQueue.push_back(attribute);
}

void OnlineVersusPlay::OnOnlineVersusPhysicsCorrectionMessageReceived(const OnlineVersusPhysicsCorrectionMessage& message) {
  // Only the remote bowler's shot is corrected; a correction during the local turn is stale.
  if (!IsRemoteTurn(*sceneManager)) return;
  ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable[{message.FrameIndex, message.ShotIndex}].push_back(message);
}

void OnlineVersusPlay::ClearQueues() {
  OnlineVersusBowlNotifyMessageQueue.clear();
  ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable.clear();
  agreed = 0;
  disagreed = 0;
  computerFromFrame.reset();
}

void OnlineVersusPlay::OnGameStarted() { session->DeliverHeldMessages(); }

void OnlineVersusPlay::OnRemoteShotJudged(const std::vector<int>& ownFallenPins, const std::vector<int>& senderFallenPins) {
  LogShotMoment(*sceneManager, "remote result scored");
  const std::string own = PinList(ownFallenPins);
  const std::string sender = PinList(senderFallenPins);
  if (own == sender) {
    ++agreed;
    return;
  }
  ++disagreed;
  const PlayersManager::Player* player = CurrentPlayer(*sceneManager);
  const std::string shot = player != nullptr ? " (frame " + std::to_string(player->CurrentFrameIndex() + 1) + ", ball " +
                                                   std::to_string(player->CurrentShotIndex() + 1) + ")"
                                             : "";
  engine::LogInfo("The remote shot" + shot + " felled " + own + " here and " + sender +
                  " on the bowler's device; the bowler's result is scored.");
}

std::string OnlineVersusPlay::OnlineSummaryJson() const {
  const GameManager& gm = GameManager::Instance();
  nlohmann::ordered_json online;
  online["room"] = session->RoomName();
  online["public"] = gm.IsOnlineVersusMatchPublic;
  online["remote"] = gm.OnlineVersusRemotePlayerName;
  online["result_counts"] = sceneManager->IsOnlineVersusGameResultCounts() && gm.IsOnlineVersusMatchPublic;
  online["computer_from_frame"] = computerFromFrame ? nlohmann::ordered_json(*computerFromFrame) : nlohmann::ordered_json();
  online["agreed"] = agreed;
  online["disagreed"] = disagreed;
  return online.dump();
}

engine::Sequence OnlineVersusPlay::BowlWithRemoteBowlAttributeSequence(GamePlaySceneManager& sm) {
  GameManager& gm = GameManager::Instance();
  auto isWaiting = [&sm] { return sm.State() == GamePlaySceneManagerState::ReadyToBowl; };
  // 1. Wait for the remote release while the other player is there; else the computer bowls.
  while (OnlineVersusBowlNotifyMessageQueue.empty()) {
    if (!gm.IsOnlineVersusRemotePlayerConnected) {
      gm.AIDifficulty = AIDifficulty::WorldClass;
      const PlayersManager::Player* player = CurrentPlayer(sm);
      if (!computerFromFrame && player != nullptr) computerFromFrame = player->CurrentFrameIndex() + 1;
      if (sm.AIManager == nullptr) {
        engine::LogError("The remote player is gone and there is no computer opponent to bowl for them.");
        co_return;
      }
      if (sm.Ball != nullptr) sm.Ball->Friction = GetBallFriction(sm.AIManager->BallHookRating());
      co_await sm.AIManager->BowlWithAISequence(sm);
      co_return;
    }
    co_await engine::WaitSeconds{BowlNotifyWaitSeconds};
    if (!isWaiting()) co_return;
  }
  // 2.
  const BowlAttribute release = OnlineVersusBowlNotifyMessageQueue.front();
  OnlineVersusBowlNotifyMessageQueue.pop_front();
  // 3.
  co_await engine::WaitSeconds{AIGlideDelaySeconds};
  if (!isWaiting() || sm.BallBody == nullptr || sm.BowlCamera == nullptr) co_return;
  // 4 and 5. The same glide as the computer's: from where the ball waits to the received pose.
  engine::RigidBody& body = *sm.BallBody;
  LogShotMoment(sm, "remote glide starts");
  const AIGlidePose start{body.Position(), body.Rotation()};
  const AIGlidePose target{release.Position, release.Rotation};
  float elapsed = 0;
  while (elapsed <= AIGlideSeconds) {
    const AIGlidePose pose = GlidePoseAt(start, target, elapsed);
    body.SetPose(pose.Position, pose.Rotation);
    co_await engine::NextFrame{};
    if (!isWaiting()) co_return;
    elapsed += engine::Engine::Instance().GetTime().DeltaTime;
  }
  // 6.
  sm.BowlCamera->Bowl(release.Position, release.Rotation, release.Velocity, release.Torque);
}

OnlineVersusPhysicsCorrectionMessage OnlineVersusPlay::BuildCorrection(GamePlaySceneManager& sm) {
  OnlineVersusPhysicsCorrectionMessage message;
  if (const PlayersManager::Player* player = CurrentPlayer(sm)) {
    message.FrameIndex = player->CurrentFrameIndex();
    message.ShotIndex = player->CurrentShotIndex();
  }
  message.SequenceNumber = sm.nextOnlineVersusPhysicsCorrectionMessageSequenceNumber++;
  if (sm.BallBody != nullptr) {
    message.IsBallIncluded = true;
    message.BallPosition = sm.BallBody->Position();
    message.BallRotation = sm.BallBody->Rotation();
    message.BallVelocity = sm.BallBody->LinearVelocity();
    message.BallAngularVelocity = sm.BallBody->AngularVelocity();
  }
  if (sm.isSendOnlineVersusPhysicsCorrectionMessagesWithPinsAndSweep && sm.PinsManager != nullptr) {
    message.IsPinsIncluded = true;
    for (const Pin* pin : sm.PinsManager->Pins()) {
      const engine::RigidBody& body = pin->Body();
      message.PinPositions.push_back(body.Position());
      message.PinRotations.push_back(body.Rotation());
      message.PinVelocities.push_back(body.LinearVelocity());
      message.PinAngularVelocities.push_back(body.AngularVelocity());
    }
  }
  return message;
}

void OnlineVersusPlay::ApplyCorrection(GamePlaySceneManager& sm, const OnlineVersusPhysicsCorrectionMessage& message) {
  if (message.IsBallIncluded && sm.BallBody != nullptr) {
    sm.BallBody->SetPose(message.BallPosition, message.BallRotation);
    sm.BallBody->SetLinearVelocity(message.BallVelocity);
    sm.BallBody->SetAngularVelocity(message.BallAngularVelocity);
  }
  if (!message.IsPinsIncluded || sm.PinsManager == nullptr) return;
  const std::vector<Pin*>& pins = sm.PinsManager->Pins();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    engine::RigidBody& body = pins[i]->Body();
    const engine::Vec3 position = i < message.PinPositions.size() ? message.PinPositions[i] : body.Position();
    const engine::Quat rotation = i < message.PinRotations.size() ? message.PinRotations[i] : body.Rotation();
    if (i < message.PinPositions.size() || i < message.PinRotations.size()) body.SetPose(position, rotation);
    if (i < message.PinVelocities.size()) body.SetLinearVelocity(message.PinVelocities[i]);
    if (i < message.PinAngularVelocities.size()) body.SetAngularVelocity(message.PinAngularVelocities[i]);
  }
}

engine::Sequence OnlineVersusPlay::SendOnlineVersusPhysicsCorrectionMessagesSequence(GamePlaySceneManager& sm) {
  LogShotMoment(sm, "local release");
  while (sm.isSendOnlineVersusPhysicsCorrectionMessages) {
    co_await engine::WaitSeconds{CorrectionStepSeconds};
    if (!sm.isSendOnlineVersusPhysicsCorrectionMessages) co_return;
    session->SendOnlineVersusPhysicsCorrectionMessage(BuildCorrection(sm));
  }
}

engine::Sequence OnlineVersusPlay::ConsumeReceivedOnlineVersusPhysicsCorrectionMessagesSequence(GamePlaySceneManager& sm) {
  LogShotMoment(sm, "remote release replayed");
  while (sm.isConsumeReceivedOnlineVersusPhysicsCorrectionMessages) {
    co_await engine::WaitSeconds{CorrectionStepSeconds};
    if (!sm.isConsumeReceivedOnlineVersusPhysicsCorrectionMessages) co_return;
    const PlayersManager::Player* player = CurrentPlayer(sm);
    if (player == nullptr) continue;
    auto found = ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable.find(
        {player->CurrentFrameIndex(), player->CurrentShotIndex()});
    if (found == ReceivedOnlineVersusPhysicsCorrectionMessageQueueTable.end() || found->second.empty()) continue;
    const OnlineVersusPhysicsCorrectionMessage message = std::move(found->second.front());
    found->second.pop_front();
    // A number already consumed (a duplicate, or one from before) is discarded.
    if (message.SequenceNumber <= sm.lastConsumedReceivedOnlineVersusPhysicsCorrectionMessageSequenceNumber) continue;
    ApplyCorrection(sm, message);
    ++sm.lastConsumedReceivedOnlineVersusPhysicsCorrectionMessageSequenceNumber;
  }
}
