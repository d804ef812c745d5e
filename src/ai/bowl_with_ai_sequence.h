// The computer's turn: the release recorded for the rack, glided into place and bowled through
// the bowl controls with the variation of the computer's strength.
#pragma once
#include <functional>

#include "engine/random.h"
#include "engine/sequence.h"
#include "rules/game_types.h"

class AIManager;
class Ball;
class BowlCamera;
class PinsManager;

struct AITurnHooks {
  // Tested after every wait: false (the controller has left ReadyToBowl) ends the turn without
  // a ball. Unset: always true.
  std::function<bool()> IsTurnActive;
  // The scaled clock the glide follows; unset: the main loop's scaled time.
  std::function<double()> Now;
};

// Waits 0.25 s, glides the waiting (kinematic) ball to the release pose over 0.5 s, one step per
// rendered frame, and on the first frame past 0.5 s bowls it with BowlCamera::Bowl(position,
// rotation, velocity, torque), which reports OnBallBowled. A rack the table has no entry for is
// still bowled (AIManager::BowlAttributeForRack). Everything passed must outlive the sequence.
engine::Sequence BowlWithAISequence(AIManager& aiManager, BowlCamera& bowlCamera, const PinsManager& pinsManager,
                                    Ball& ball, AIDifficulty difficulty, engine::Random& random,
                                    AITurnHooks hooks = {});
