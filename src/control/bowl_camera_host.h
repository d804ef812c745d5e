// What the bowl controls need from the game play controller that owns them: who is bowling,
// whether the game is paused, and where to report a release.
#pragma once
#include "control/bowl_attribute.h"

class BowlCameraHost {
public:
  virtual ~BowlCameraHost() = default;
  // The touch controls work only for a human bowler while the game is not paused.
  virtual bool IsCurrentPlayerHuman() const = 0;
  virtual bool IsPaused() const = 0;
  // Called right after every release (human, AI and remote alike).
  virtual void OnBallBowled() = 0;
  // A swing let go behind the foul line too slowly to throw: the ball went back to the stance.
  virtual void OnSwingDropped() {}
  // A human release in an online game is sent to the other device before OnBallBowled.
  virtual bool IsOnlineVersus() const { return false; }
  virtual void SendOnlineVersusBowlNotifyMessage(const BowlAttribute& /*attribute*/) {}
};
