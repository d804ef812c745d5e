#include "ai/ai_variation.h"

AIVariationRange AIVariationRangeFor(AIDifficulty difficulty) {
  switch (difficulty) {
    case AIDifficulty::Amateur:
      return {-0.75f, 0.75f, 0.85f, 1.15f};
    case AIDifficulty::Professional:
      return {-0.45f, 0.45f, 0.95f, 1.05f};
    case AIDifficulty::WorldClass:
      return {-0.1f, 0.1f, 0.98f, 1.02f};
  }
  return {};
}

AIVariation DrawAIVariation(AIDifficulty difficulty, engine::Random& random) {
  AIVariationRange range = AIVariationRangeFor(difficulty);
  AIVariation variation;
  variation.AngleDegrees = random.Range(range.AngleMinDegrees, range.AngleMaxDegrees);
  variation.VelocityScale = random.Range(range.ScaleMin, range.ScaleMax);
  variation.TorqueScale = random.Range(range.ScaleMin, range.ScaleMax);
  return variation;
}

BowlAttribute ApplyAIVariation(const BowlAttribute& recorded, const AIVariation& variation) {
  engine::Quat turn = engine::Quat::AxisAngle({0, 1, 0}, engine::Deg2Rad(variation.AngleDegrees));
  return {recorded.Position, recorded.Rotation, turn.Rotate(recorded.Velocity) * variation.VelocityScale,
          recorded.Torque * variation.TorqueScale};
}
