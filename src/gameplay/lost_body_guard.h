// Catches a pin or the ball that has left the alley (flown over the capping, fallen past the
// pit) before it falls for ever: it is laid at rest in the pit, where a pin counts as fallen
// and the ball ends its run. The next reset puts a pin back on its spot as usual.
#pragma once
#include "engine/game_object.h"
#include "engine/math.h"

class PinsManager;
class Ball;

class LostBodyGuard : public engine::GameObject {
public:
  // Below this height (metres; the pit floor is at −0.25 m) a body has left the alley.
  static constexpr float LostBelowY = -1.5f;

  // pitFront: where the pin deck meets the pit, on the pit floor, halfway across. The rack and
  // the ball must outlive this.
  LostBodyGuard(PinsManager& pins, Ball& ball, const engine::Vec3& pitFront);

  int CaughtCount() const { return caughtCount; }

  void OnFixedStep(float fixedDeltaTime) override;

private:
  PinsManager* pins;
  Ball* ball;
  engine::Vec3 pitFront;
  int caughtCount = 0;
};
