// How the oil under the ball and the ball's hook rating set the ball's friction on the lane.
#pragma once
#include "rules/oil_map.h"

// Rounds to the nearest integer, an exact half going to the even neighbour (2.5 → 2, 3.5 → 4).
// Not a number rounds to 0.
long long RoundHalfToEven(double value);

// The index into a layer of valueCount oil values for a ball at x across the oiled width
// [oilLeftBound, oilRightBound], clamped to the first and last value.
int OilValueIndex(float x, float oilLeftBound, float oilRightBound, int valueCount);

// 1 − oil/100 for the oil under a ball at (x, z) (metres; z from the foul line): the first layer
// whose threshold lies beyond the ball decides. Past the last layer, or with no map, it is 1.
float OilFactorAt(const OilMap* map, float x, float z, float oilLeftBound, float oilRightBound);

// The ball's base friction for a hook rating: 0.05 at rating 1 or less, 0.05 + 0.12857 at 10 or
// more, linear between. A rating that is not a number counts as the lowest.
float GetBallFriction(float ballHookRating);
