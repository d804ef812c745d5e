// Shot resolution of the bowling scene controller: from the ball sensor to the next turn.
#include <cstdio>

#include "control/bowl_camera.h"
#include "control/replay_manager.h"
#include "engine/ui/button.h"
#include "engine/log.h"
#include "gameplay/game_play_scene_manager.h"
#include "gameplay/online_versus_play.h"
#include "gameplay/shot_tracking_card.h"
#include "gameplay/tracked_shot.h"
#include "lane/ball.h"
#include "lane/pins_manager.h"
#include "lane/sweep.h"
#include "records/player_setting.h"
#include "scoring/players_manager.h"
#include "scoring/scoreboard.h"
#include "services/games_service.h"
#include "session/game_manager.h"

namespace {

constexpr float ResolutionWaitSeconds = 0.1f;
// Seconds are counted in waits of 0.1 s; a little slack keeps float sums from losing a wait.
constexpr float WaitCountSlack = 1e-3f;
// The remote result: 20 waits of 0.1 s, counted as 0.5 each up to 10, once the result can no
// longer be on its way. While this device is still in the room with the bowler, a result that
// is late is being held back by resends (on a lossy link with a 300 ms round trip a datagram
// lost a few times in a row arrives seconds late), not missing: the bowler's leave or a lost
// connection is reported by the room service, and only a bowler that stays yet never sends
// makes the wait count again, after as long as a shot clock.
constexpr float RemoteResultCountPerWait = 0.5f;
constexpr float RemoteResultCountLimit = 10;
constexpr float RemoteResultInTransitSeconds = 30;
// A result later than the 20 waits is logged with its delay.
constexpr float RemoteResultLateSeconds = 2;

constexpr float StrikeCheersVolume = 0.3f;
constexpr float SpareClapsVolume = 0.5f;
constexpr float SweepDropDelaySeconds = 0.5f;

}  // namespace

void GamePlaySceneManager::PlayCrowdSound(const engine::AudioClip& clip, float volume) {
  if (!GameManager::Instance().PlayerSetting().IsCrowdsSoundsEnabled) return;
  if (OneShotAudioSource != nullptr) OneShotAudioSource->PlayOneShot(&clip, volume);
}

// Every pin on the lane is down during the settle window: the effects, the crowd and the
// achievements of a strike or a spare.
void GamePlaySceneManager::ShowStrikeOrSpare() {
  const PlayersManager::Player* player = PlayersManager->CurrentPlayer();
  if (player == nullptr) return;
  const bool isHundredPin = SceneGameType() == GameType::HundredPin;
  Match->ReportStrikeOrSpare(isSplit);

  if (player->CurrentShotType() == ShotType::SpareShot) {
    ShowObject(SpareEffect, true);
    // A converted split, and every hundred-pin spare, earns the cheers of a strike.
    if (isSplit || isHundredPin) {
      PlayCrowdSound(StrikeCheersAudioClip, StrikeCheersVolume);
    } else {
      PlayCrowdSound(SpareClapsAudioClip, SpareClapsVolume);
    }
    return;
  }

  ShowObject(StrikeEffect, true);
  const int inRow = player->ConsecutiveStrikeCount();
  if (inRow > 0 && inRow - 1 < static_cast<int>(ConsecutiveStrikeEffects.size())) {
    ShowObject(ConsecutiveStrikeEffects[static_cast<std::size_t>(inRow - 1)], true);
  }
  PlayCrowdSound(StrikeCheersAudioClip, StrikeCheersVolume);
}

engine::Sequence GamePlaySceneManager::BallSensoredSequence() {
  GameManager& gm = GameManager::Instance();

  // 1 and 2. The first pin: a ball that touches nothing within the limit is read at once.
  float durationSinceBallSensored = 0;
  bool isDelayReset = true;
  while (!PinsManager->IsAnyPinFallen()) {
    co_await engine::WaitSeconds{ResolutionWaitSeconds};
    durationSinceBallSensored += ResolutionWaitSeconds;
    if (durationSinceBallSensored + WaitCountSlack >= FirstPinHitTimeLimit) {
      isDelayReset = false;
      break;
    }
  }

  // 3. The settle window always runs to its end; a strike or spare shows the moment it is seen.
  if (isDelayReset) {
    float delayElapsed = 0;
    bool isStrikeOrSpareDetected = false;
    while (delayElapsed + WaitCountSlack < PinResetDelay) {
      co_await engine::WaitSeconds{ResolutionWaitSeconds};
      delayElapsed += ResolutionWaitSeconds;
      if (!isStrikeOrSpareDetected && PinsManager->IsAllPinsFallen()) {
        isStrikeOrSpareDetected = true;
        ShowStrikeOrSpare();
      }
    }
  }

  // 4.
  std::vector<int> fallenPinIndices = PinsManager->GetFallenPinIndices();

  // 5. Online: both devices score the bowler's own reading.
  const PlayersManager::Player* player = PlayersManager->CurrentPlayer();
  if (Mode() == GameMode::OnlineVersus && player != nullptr) {
    if (player->Type() == PlayerType::Human) {
      if (OnlineVersus != nullptr) {
        OnlineVersus->StopSendingCorrections();
        OnlineVersus->SendShotResult({player->CurrentFrameIndex(), player->CurrentShotIndex(), fallenPinIndices});
      }
    } else if (player->Type() == PlayerType::Remote) {
      float waited = 0;
      float sinceRead = 0;
      auto hasResult = [this] { return OnlineVersus != nullptr && OnlineVersus->Opponent().HasShotResult(); };
      while (!hasResult() && gm.IsOnlineVersusRemotePlayerConnected()) {
        co_await engine::WaitSeconds{ResolutionWaitSeconds};
        sinceRead += ResolutionWaitSeconds;
        const bool mayStillCome = OnlineVersus != nullptr && OnlineVersus->IsInOnlineVersusRoom() &&
                                  sinceRead + WaitCountSlack < RemoteResultInTransitSeconds;
        if (mayStillCome) continue;
        waited += RemoteResultCountPerWait;
        if (waited + WaitCountSlack >= RemoteResultCountLimit) {
          engine::LogError("The remote player's shot result did not come; the shot is bowled again.");
          DisconnectOnlineVersus();
          SetupForBowl({});
          co_return;
        }
      }
      // A result that arrived is the bowler's own reading, even when the bowler left right
      // after sending it (the leave follows the result on the wire).
      if (hasResult()) {
        if (sinceRead > RemoteResultLateSeconds + WaitCountSlack) {
          char late[32];
          std::snprintf(late, sizeof late, "%.1f", sinceRead);
          engine::LogInfo(std::string("The remote player's shot result came ") + late +
                          " s after this device had read its pins.");
        }
        std::vector<int> senderFallenPinIndices = OnlineVersus->Opponent().TakeShotResult()->FallenPinIndices;
        OnlineVersus->OnRemoteShotJudged(fallenPinIndices, senderFallenPinIndices);
        fallenPinIndices = std::move(senderFallenPinIndices);
      }
      if (OnlineVersus != nullptr) OnlineVersus->StopTakingCorrections();
    }
    std::string pins;
    for (int pin : fallenPinIndices) pins += (pins.empty() ? "" : ",") + std::to_string(pin);
    engine::LogInfo(std::string("Online shot: frame ") + std::to_string(player->CurrentFrameIndex() + 1) + " ball " +
                    std::to_string(player->CurrentShotIndex() + 1) + " of the " +
                    (player->Type() == PlayerType::Human ? "local" : "remote") + " player felled [" + pins + "]");
  }

  isShotRead = true;
  RecordTrackedShot(fallenPinIndices);

  // 6.
  if (Ball != nullptr) Ball->ResetAudio();

  // 7. A split is judged on a ball thrown at a full rack; the spare ball of the frame still sees it.
  if (player != nullptr && player->CurrentShotType() == ShotType::SpareShot) {
    isSplit = false;
  } else {
    isSplit = PinsManager->IsSplit(fallenPinIndices);
    if (isSplit) ShowObject(SplitEffect, true);
  }

  // 8 and 9.
  Match->ScoreBall(fallenPinIndices);

  // 10 and 11.
  if (ReplayManager != nullptr) ReplayManager->StopRecording();
  if (gm.PlayerSetting().IsReplayEnabled && Mode() != GameMode::OnlineVersus && ReplayManager != nullptr) {
    state = GamePlaySceneManagerState::Replay;
    Run(ReplaySequence(std::move(fallenPinIndices)));
  } else {
    SetupForBowl(fallenPinIndices);
  }
}

void GamePlaySceneManager::RecordTrackedShot(const std::vector<int>& fallenPinIndices) {
  const PlayersManager::Player* player = PlayersManager->CurrentPlayer();
  const ShotTracker* tracking = Ball != nullptr ? Ball->ShotTracking() : nullptr;
  if (player == nullptr || tracking == nullptr) return;
  TrackedShot shot;
  shot.PlayerIndex = PlayersManager->CurrentPlayerIndex();
  shot.Frame = player->CurrentFrameIndex() + 1;
  shot.BallInFrame = player->CurrentShotIndex() + 1;
  shot.FullRack = player->CurrentShotType() == ShotType::StrikeShot;
  shot.Figures = tracking->Figures();
  shot.Fallen = fallenPinIndices;
  // The pins this ball felled are still on the lane here; the pin reset takes them away later.
  for (const Pin* pin : PinsManager->Pins()) shot.PinsStanding += pin->IsEnabled() ? 1 : 0;
  shot.Strike = shot.FullRack && static_cast<int>(fallenPinIndices.size()) == PinsManager->PinCount();
  trackedShots.push_back(std::move(shot));
  // One line per ball, with the keys the headless game's "shots" carries, so a scripted window
  // session can read what each ball did from the log.
  engine::LogInfo("Tracked shot: " + TrackedShotJson(trackedShots.back()).dump());
  // Only now, with the pins settled: over the rolling ball and the flying pins it would hide
  // what the player is watching.
  ShowShotTrackingCard(trackedShots.back(), true);

  // The player's own balls, in every mode, go to the games service for the statistics page.
  services::IGamesService& games = Match->GamesService();
  if (player->Type() != PlayerType::Human || !games.IsSignedIn()) return;
  const TrackedShot& kept = trackedShots.back();
  const ShotFigures& f = kept.Figures;
  services::TrackedBall ball;
  ball.PinCount = PinsManager->PinCount();
  ball.FullRack = kept.FullRack;
  ball.Strike = kept.Strike;
  ball.HitPins = f.HitPins;
  ball.LeftHanded = f.LeftHanded;
  ball.SpeedRelease = f.SpeedRelease;
  ball.SpeedAtPins = f.SpeedAtPins;
  ball.BoardAtArrows = f.BoardAtArrows;
  ball.BreakpointFeet = f.BreakpointFeet;
  ball.BreakpointBoard = f.BreakpointBoard;
  ball.EntryAngle = f.EntryAngle;
  ball.BoardAtPins = f.BoardAtPins;
  games.AddTrackedBall(ball);
}

void GamePlaySceneManager::ShowShotTrackingCard(const TrackedShot& shot, bool isPinsRead) {
  if (ShotTrackingCard == nullptr || Ball == nullptr || Ball->ShotTracking() == nullptr) return;
  if (!shotTrackingSetting.IsCardShown) return;
  ShotTrackingCard->Show(shot, Ball->ShotTracking()->Path(), Ball->Alley, Ball->ActiveOilMap(),
                         shotTrackingSetting.Units, PinsManager != nullptr ? PinsManager->PinCount() : 10,
                         isPinsRead);
}

engine::Sequence GamePlaySceneManager::ReplaySequence(std::vector<int> fallenPinIndices) {
  ReplayManager->StartPlayback();
  ShowObject(ReplayLabel, true);
  ShowReplayCamera();
  isSkipReplay = false;
  ShowObject(SkipReplayButton, true);
  while (ReplayManager->State() == ReplayManagerState::Playback && !isSkipReplay) {
    co_await engine::NextFrame{};
  }
  ReplayManager->StopPlayback();
  ShowObject(ReplayLabel, false);
  ShowObject(SkipReplayButton, false);
  SetupForBowl(fallenPinIndices);
}

void GamePlaySceneManager::SetUpForStrike() {
  if (PinsManager != nullptr) PinsManager->ResetPins();
  if (BowlCamera != nullptr) BowlCamera->Reset();
  ShowObject(SignalLight1, true);
  ShowObject(SignalLight2, false);
  if (Ball != nullptr) Ball->ResetAudio();
}

void GamePlaySceneManager::SetUpForSpare(const std::vector<int>& fallenPinIndices) {
  if (PinsManager != nullptr) PinsManager->SetPinsForSpare(fallenPinIndices);
  if (BowlCamera != nullptr) BowlCamera->Reset();
  ShowObject(SignalLight1, true);
  ShowObject(SignalLight2, true);
  if (Ball != nullptr) Ball->ResetAudio();
}

void GamePlaySceneManager::OnSweepBallSensored() { Run(SweepBallSensoredSequence()); }

engine::Sequence GamePlaySceneManager::SweepBallSensoredSequence() {
  co_await engine::WaitSeconds{SweepDropDelaySeconds};
  if (Sweep != nullptr) Sweep->SetMode(SweepMode::Dropped);
}
