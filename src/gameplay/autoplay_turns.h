// The human's turns in a headless --autoplay game: whenever the controls wait for the human, the
// built-in bowler swipes the ball through the real touch path (scripted touches → Input → the bowl
// controls). A full rack gets the pocket shot found for the lane's oil; a spare leave, and the
// hundred-pin rack, a straight ball at the pins left standing.
#pragma once
#include <cstdint>

#include "control/autoplay_bowler.h"
#include "control/pocket_shot.h"
#include "engine/game_object.h"
#include "engine/input/scripted_touch_source.h"

class GamePlaySceneManager;
class PinsManager;

// The x (metres) a straight spare ball aims at: the front pin left standing, hit on the side of
// the others; the head pin's spot when no pin stands.
float SpareTargetX(const PinsManager& pins);

class AutoplayTurns : public engine::GameObject {
public:
  // A swipe that does not release the ball is tried again this many times; then the ball is
  // released from the swipe's predicted state so the game still goes on.
  static constexpr int MaxSwipeAttempts = 3;

  // The controller and its scene values must outlive this object.
  AutoplayTurns(GamePlaySceneManager& controller, std::uint32_t seed);

  int SwipeCount() const { return swipeCount; }

  // At the start of every frame, where the loop takes scripted touches (the scene calls it):
  // feeds the touches due and, when the controls wait for the human, scripts the next swipe.
  void OnFrameStart(float deltaTime);

private:
  bool IsWaitingForHuman() const;
  PocketShotRequest PocketRequest() const;
  AutoplayShot ShotForThisBall();

  GamePlaySceneManager* controller;
  AutoplayBowler bowler;
  engine::ScriptedTouchSource touches;
  double clock = 0;
  double strokesEnd = -1;  // when the strokes of the current attempt end; negative: none
  int attempts = 0;
  int swipeCount = 0;
};
