#include "ai/ai_shot_trial.h"

#include <numeric>

#include "ai/ai_manager.h"
#include "ai/ai_rack_key.h"
#include "control/bowl_release.h"
#include "lane/lane_shot.h"

AITrialOutcome RollAIRelease(const BowlAttribute& recorded, const AIVariation& variation, int oilPatternIndex,
                             int key) {
  BowlAttribute release = ApplyAIVariation(recorded, variation);
  LaneShotSetup setup;
  setup.OilPatternIndex = oilPatternIndex;
  setup.HookRating = AIManager::DefaultBallHookRating;
  setup.Release = {release.Position, release.Rotation, ClampGivenReleaseVelocity(release.Velocity), release.Torque};
  std::vector<int> standing = StandingPinsOfKey(key);
  for (int i = 0; i < 10; ++i) {
    if ((key & (1 << i)) != 0) setup.DisabledPins.push_back(i);
  }
  LaneShotResult shot = RunLaneShot(setup);
  AITrialOutcome outcome;
  outcome.Fallen = shot.Fallen;
  outcome.StandingBefore = static_cast<int>(standing.size());
  outcome.Cleared = !standing.empty() && static_cast<int>(shot.Fallen.size()) == outcome.StandingBefore;
  return outcome;
}

std::vector<AIVariation> JudgingVariations(AIDifficulty difficulty, int count) {
  AIVariationRange range = AIVariationRangeFor(difficulty);
  std::vector<AIVariation> variations;
  if (count <= 0) return variations;
  // Stratified: trial i takes the i-th slice of each range; the scales' slices are visited in
  // two different strides so the three do not move together.
  auto at = [count](float lo, float hi, int slice) {
    if (count == 1) return 0.5f * (lo + hi);
    return lo + (hi - lo) * static_cast<float>(slice) / static_cast<float>(count - 1);
  };
  auto coprimeStride = [count](int from) {
    int s = from;
    while (std::gcd(s, count) != 1) ++s;
    return s;
  };
  int velocityStride = coprimeStride(count / 2 + 1), torqueStride = coprimeStride(count / 3 + 1);
  for (int i = 0; i < count; ++i) {
    AIVariation v;
    v.AngleDegrees = at(range.AngleMinDegrees, range.AngleMaxDegrees, i);
    v.VelocityScale = at(range.ScaleMin, range.ScaleMax, (i * velocityStride + 1) % count);
    v.TorqueScale = at(range.ScaleMin, range.ScaleMax, (i * torqueStride + 2) % count);
    variations.push_back(v);
  }
  return variations;
}
