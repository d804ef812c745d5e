// The pin's collision shape: the regulation profile (2.25 in base, 4.766 in belly at 4.5 in,
// 1.8 in neck at 10 in, 15 in tall) as a compound of convex pieces, base centre at the origin.
#pragma once
#include <memory>
#include <span>

#include "engine/physics/physics.h"

struct PinProfilePoint {
  float HeightInches;
  float DiameterInches;
};

// From the base to the top.
std::span<const PinProfilePoint> PinProfile();

// The pin's diameter (metres) at a height above its base (metres), read from the profile.
float PinDiameterAt(float height);

std::unique_ptr<engine::Shape> MakePinShape();
