// How much a computer release strays from the recorded one, by the computer's strength: the
// velocity turned about the vertical by a small angle and scaled, the spin scaled.
#pragma once
#include "control/bowl_attribute.h"
#include "engine/random.h"
#include "rules/game_types.h"

struct AIVariationRange {
  float AngleMinDegrees = 0;
  float AngleMaxDegrees = 0;
  float ScaleMin = 1;
  float ScaleMax = 1;
};

// Amateur ±0.75°, 0.85 … 1.15; Professional ±0.45°, 0.95 … 1.05; WorldClass ±0.1°, 0.98 … 1.02;
// any other value none at all.
AIVariationRange AIVariationRangeFor(AIDifficulty difficulty);

struct AIVariation {
  float AngleDegrees = 0;  // about the vertical, positive turns the velocity towards +x
  float VelocityScale = 1;
  float TorqueScale = 1;
};

// Draws the angle, then the velocity scale, then the torque scale, each uniformly.
AIVariation DrawAIVariation(AIDifficulty difficulty, engine::Random& random);

// The recorded release with the variation: position and rotation kept, the velocity turned and
// scaled, the torque scaled (not turned).
BowlAttribute ApplyAIVariation(const BowlAttribute& recorded, const AIVariation& variation);
