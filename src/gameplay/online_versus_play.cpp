#include "gameplay/online_versus_play.h"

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

OnlineVersusPlay::OnlineVersusPlay(match::RemoteOpponent& opponent_, GamePlaySceneManager& sceneManager_)
    : offlineMaxFrameSeconds(engine::Engine::Instance().GetTime().MaxFrameSeconds),
      opponent(&opponent_),
      sceneManager(&sceneManager_) {
  engine::Engine::Instance().GetTime().MaxFrameSeconds = OnlineMaxFrameSeconds;
  opponent->AttachGame([this] { return IsRemoteTurn(*sceneManager); });
}

OnlineVersusPlay::~OnlineVersusPlay() {
  opponent->DetachGame();
  engine::Engine::Instance().GetTime().MaxFrameSeconds = offlineMaxFrameSeconds;
}

void OnlineVersusPlay::DisconnectOnlineVersusMasterServer() { opponent->Disconnect(); }

void OnlineVersusPlay::SendBowlNotify(const BowlAttribute& attribute) { opponent->SendBowlNotify(attribute); }

void OnlineVersusPlay::SendShotResult(const match::RemoteShotResult& result) {
  LogShotMoment(*sceneManager, "local result sent");
  opponent->SendShotResult(result);
}

void OnlineVersusPlay::SendChangeBall(int ballIndex) { opponent->SendChangeBall(ballIndex); }

bool OnlineVersusPlay::IsInOnlineVersusRoom() const { return opponent->IsInRoom(); }

void OnlineVersusPlay::ClearQueues() {
  opponent->ClearQueues();
  isSendingCorrections = false;
  isSendingCorrectionsWithPinsAndSweep = false;
  isTakingCorrections = false;
  agreed = 0;
  disagreed = 0;
  computerFromFrame.reset();
}

void OnlineVersusPlay::OnGameStarted() { opponent->StartGame(); }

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
  online["room"] = opponent->RoomName();
  online["public"] = gm.IsOnlineVersusMatchPublic();
  online["remote"] = gm.OnlineVersusRemotePlayerName();
  online["result_counts"] = sceneManager->IsOnlineVersusGameResultCounts() && gm.IsOnlineVersusMatchPublic();
  online["computer_from_frame"] = computerFromFrame ? nlohmann::ordered_json(*computerFromFrame) : nlohmann::ordered_json();
  online["agreed"] = agreed;
  online["disagreed"] = disagreed;
  return online.dump();
}

engine::Sequence OnlineVersusPlay::BowlWithRemoteBowlAttributeSequence(GamePlaySceneManager& sm) {
  GameManager& gm = GameManager::Instance();
  auto isWaiting = [&sm] { return sm.State() == GamePlaySceneManagerState::ReadyToBowl; };
  // 1. Wait for the remote release while the other player is there; else the computer bowls.
  std::optional<BowlAttribute> received = opponent->TakeBowlNotify();
  while (!received) {
    if (!gm.IsOnlineVersusRemotePlayerConnected()) {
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
    received = opponent->TakeBowlNotify();
  }
  // 2.
  const BowlAttribute release = *received;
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

match::PhysicsCorrection OnlineVersusPlay::BuildCorrection(GamePlaySceneManager& sm) const {
  match::PhysicsCorrection message;
  if (const PlayersManager::Player* player = CurrentPlayer(sm)) {
    message.FrameIndex = player->CurrentFrameIndex();
    message.ShotIndex = player->CurrentShotIndex();
  }
  if (sm.BallBody != nullptr) {
    message.IsBallIncluded = true;
    message.BallPosition = sm.BallBody->Position();
    message.BallRotation = sm.BallBody->Rotation();
    message.BallVelocity = sm.BallBody->LinearVelocity();
    message.BallAngularVelocity = sm.BallBody->AngularVelocity();
  }
  if (isSendingCorrectionsWithPinsAndSweep && sm.PinsManager != nullptr) {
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

void OnlineVersusPlay::ApplyCorrection(GamePlaySceneManager& sm, const match::PhysicsCorrection& message) {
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

engine::Sequence OnlineVersusPlay::StartSendingCorrections() {
  isSendingCorrections = true;
  isSendingCorrectionsWithPinsAndSweep = false;
  opponent->StartSendingCorrections();
  return SendCorrectionsSequence();
}

void OnlineVersusPlay::IncludePinsInCorrections() {
  if (isSendingCorrections) isSendingCorrectionsWithPinsAndSweep = true;
}

engine::Sequence OnlineVersusPlay::SendCorrectionsSequence() {
  LogShotMoment(*sceneManager, "local release");
  while (isSendingCorrections) {
    co_await engine::WaitSeconds{CorrectionStepSeconds};
    if (!isSendingCorrections) co_return;
    opponent->SendPhysicsCorrection(BuildCorrection(*sceneManager));
  }
}

engine::Sequence OnlineVersusPlay::StartTakingCorrections() {
  isTakingCorrections = true;
  opponent->StartTakingCorrections();
  return TakeCorrectionsSequence();
}

engine::Sequence OnlineVersusPlay::TakeCorrectionsSequence() {
  GamePlaySceneManager& sm = *sceneManager;
  LogShotMoment(sm, "remote release replayed");
  while (isTakingCorrections) {
    co_await engine::WaitSeconds{CorrectionStepSeconds};
    if (!isTakingCorrections) co_return;
    const PlayersManager::Player* player = CurrentPlayer(sm);
    if (player == nullptr) continue;
    if (std::optional<match::PhysicsCorrection> correction =
            opponent->TakeCorrection(player->CurrentFrameIndex(), player->CurrentShotIndex())) {
      ApplyCorrection(sm, *correction);
    }
  }
}
