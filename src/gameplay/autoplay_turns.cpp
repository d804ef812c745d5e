#include "gameplay/autoplay_turns.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "control/bowl_camera.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "gameplay/game_play_scene_manager.h"
#include "rules/oil_map.h"
#include "lane/pins_manager.h"
#include "scoring/players_manager.h"
#include "session/game_manager.h"

namespace {
// A person looks at the lane a moment before the swing.
constexpr double ThinkSeconds = 0.3;
// After the last stroke the release may still come on the next physics steps.
constexpr double ReleaseGraceSeconds = 0.5;
constexpr float StrikeBallSpeed = 8.5f;
constexpr float SpareBallSpeed = 8.0f;
// Pins within this of the front standing pin's row count as the front row.
constexpr float FrontRowTolerance = 0.05f;
// How far off the front pin's centre the ball is aimed, towards the pins behind it.
constexpr float MaxSpareOffset = 0.06f;
}  // namespace

float SpareTargetX(const PinsManager& pins) {
  const auto& spots = pins.PinPositions();
  float frontZ = std::numeric_limits<float>::max();
  float sumX = 0;
  int standing = 0;
  for (std::size_t i = 0; i < pins.Pins().size() && i < spots.size(); ++i) {
    if (!pins.Pins()[i]->IsEnabled()) continue;
    frontZ = std::min(frontZ, spots[i].z);
    sumX += spots[i].x;
    ++standing;
  }
  if (standing == 0) return pins.Pin1Position().x;
  const float meanX = sumX / static_cast<float>(standing);
  float bestX = meanX;
  float bestGap = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < pins.Pins().size() && i < spots.size(); ++i) {
    if (!pins.Pins()[i]->IsEnabled() || spots[i].z > frontZ + FrontRowTolerance) continue;
    const float gap = std::fabs(spots[i].x - meanX);
    if (gap < bestGap) {
      bestGap = gap;
      bestX = spots[i].x;
    }
  }
  return bestX + std::clamp(meanX - bestX, -MaxSpareOffset, MaxSpareOffset);
}

AutoplayTurns::AutoplayTurns(GamePlaySceneManager& controller_, std::uint32_t seed)
    : engine::GameObject("AutoplayTurns"), controller(&controller_), bowler(seed) {
  // Finding the pocket shot rolls practice balls on a lane of its own, which resets the touch
  // input; done here, before any touch of the game, and the screen size is kept.
  const int width = engine::Input::ScreenWidth();
  const int height = engine::Input::ScreenHeight();
  if (controller->PinsManager != nullptr && controller->PinsManager->PinCount() == 10) FindPocketShot(PocketRequest());
  engine::Input::SetScreenSize(width, height);
}

PocketShotRequest AutoplayTurns::PocketRequest() const {
  const GamePlaySceneManager& c = *controller;
  PocketShotRequest request;
  request.OilPatternIndex = c.OilPatternIndex() >= 0 && c.OilPatternIndex() < OilMapCount ? c.OilPatternIndex() : 0;
  request.HookRating = c.PlayerBallHookRatings != nullptr ? (*c.PlayerBallHookRatings)[0] : 8;
  request.Speed = StrikeBallSpeed;
  request.LeftHanded = c.IsPlayerLeftHanded();
  return request;
}

bool AutoplayTurns::IsWaitingForHuman() const {
  const GamePlaySceneManager& c = *controller;
  const int stopFrame = GameManager::Instance().AutoplayStopsFromFrame;
  const PlayersManager::Player* player = c.PlayersManager != nullptr ? c.PlayersManager->CurrentPlayer() : nullptr;
  // It bowls again once its shot clock has run out, so the game still ends.
  if (stopFrame > 0 && player != nullptr && player->CurrentFrameIndex() + 1 >= stopFrame &&
      c.IsOnlineVersusGameResultCounts()) {
    return false;
  }
  return c.State() == GamePlaySceneManagerState::ReadyToBowl && c.BowlCamera != nullptr && c.AreControlsUsable() &&
         c.BowlCamera->IsActiveInHierarchy();
}

AutoplayShot AutoplayTurns::ShotForThisBall() {
  const GamePlaySceneManager& c = *controller;
  const PlayersManager::Player* player = c.PlayersManager->CurrentPlayer();
  const bool isSpareShot = player != nullptr && player->CurrentShotType() == ShotType::SpareShot;
  const bool isTenPin = c.PinsManager->PinCount() == 10;
  const BowlCamera& controls = *c.BowlCamera;
  if (!isSpareShot && isTenPin) return FindPocketShot(PocketRequest()).Shot;
  // A straight ball, no spin, from the stance at the chosen x at the pins.
  const float targetX = isSpareShot ? SpareTargetX(*c.PinsManager) : c.PinsManager->Pin1Position().x;
  const engine::Vec3 stance = controls.BallBowlPosition;
  const float aim = engine::Rad2Deg(std::atan2(targetX - stance.x, c.PinsManager->Pin1Position().z - stance.z));
  return {stance.x, aim, 0, isSpareShot ? SpareBallSpeed : StrikeBallSpeed};
}

void AutoplayTurns::OnFrameStart(float deltaTime) {
  clock += deltaTime;
  touches.Update(clock);

  if (!IsWaitingForHuman()) {
    if (controller->State() != GamePlaySceneManagerState::ReadyToBowl) attempts = 0;
    return;
  }
  if (strokesEnd >= 0 && clock < strokesEnd + ReleaseGraceSeconds) return;  // the swipe is still on its way

  if (attempts >= MaxSwipeAttempts) {
    engine::LogError("The autoplay bowler's swipes did not release the ball; it is let go from the swipe's release.");
    attempts = 0;
    strokesEnd = -1;
    const BowlAttribute release = PredictSwingRelease(ShotForThisBall());
    // A swipe's own release tells the other device; this one must too, or the opponent's screen
    // waits for a ball that never comes and then replays the next one in its place.
    if (controller->IsOnlineVersus()) controller->SendOnlineVersusBowlNotifyMessage(release);
    controller->BowlCamera->Bowl(release);
    return;
  }
  touches.Clear();
  // The strokes carry their times, as a person's on a touch screen do, so the controls read
  // them between their points whatever the frame rate.
  touches.IsTimed = true;
  touches.TimeOffset = engine::Input::StepTime() - clock;
  strokesEnd = bowler.ScriptShot(ShotForThisBall(), *controller->BowlCamera, touches, clock + ThinkSeconds);
  ++attempts;
  ++swipeCount;
}
