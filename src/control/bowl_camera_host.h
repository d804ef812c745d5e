// What the bowl controls need from the game play controller that owns them: who is bowling,
// whether the game is paused, and where to report a release.
#pragma once
#include "control/bowl_attribute.h"

// Why a swing let go behind the foul line did not throw.
enum class SwingDropReason {
  TooSlow,     // the ball went forward, but too slowly
  NotForward,  // the finger never took the ball up the lane (a tap, a backswing alone, sideways)
};

// What the player is told of a dropped swing, in one line.
inline const char* SwingDropMessage(SwingDropReason reason) {
  return reason == SwingDropReason::TooSlow ? "Swing faster to throw" : "Push the ball up the lane to throw";
}

class BowlCameraHost {
public:
  virtual ~BowlCameraHost() = default;
  // The touch controls work only for a human bowler while the game is not paused.
  virtual bool IsCurrentPlayerHuman() const = 0;
  virtual bool IsPaused() const = 0;
  // Called right after every release (human, AI and remote alike).
  virtual void OnBallBowled() = 0;
  // A swing let go behind the foul line too slowly to throw: the ball went back to the stance.
  virtual void OnSwingDropped(SwingDropReason /*reason*/) {}
  // A human release in an online game is sent to the other device before OnBallBowled.
  virtual bool IsOnlineVersus() const { return false; }
  virtual void SendOnlineVersusBowlNotifyMessage(const BowlAttribute& /*attribute*/) {}
};
