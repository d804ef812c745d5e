// One computer ball on a real simulated lane: a recorded release, varied as the computer varies
// it, bowled at a rack. The table generator judges releases with it and the strength harness
// plays whole games with it.
#pragma once
#include <vector>

#include "ai/ai_variation.h"
#include "control/bowl_attribute.h"

struct AITrialOutcome {
  std::vector<int> Fallen;  // pin indices felled by this ball (of those that stood)
  int StandingBefore = 0;
  bool Cleared = false;     // every standing pin fell: a strike from a full rack, else a spare
};

// Bowls the release with the variation at the rack of key (the pins missing) on the oil pattern,
// with the computer's ball, the speed clamped as the bowl controls clamp a given release.
AITrialOutcome RollAIRelease(const BowlAttribute& recorded, const AIVariation& variation, int oilPatternIndex,
                             int key);

// count variations spread evenly over the strength's ranges (the angle from end to end, the two
// scales in a fixed shuffled order), the same every time: releases judged with them are compared
// on equal terms.
std::vector<AIVariation> JudgingVariations(AIDifficulty difficulty, int count);
