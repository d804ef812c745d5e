// Where the pins of a rack stand: any pin count, filled row by row from the head pin backwards.
#pragma once
#include <vector>

#include "engine/math.h"

// Spots of pinCount pins with the head pin at pin1Position; every spacing is multiplied by
// rackScale. Index 0 is the head pin, then row by row away from the bowler, each row in order
// of increasing x. A last row holding fewer pins than the row before it is centred.
std::vector<engine::Vec3> ComputePinPositions(int pinCount, const engine::Vec3& pin1Position,
                                              float rackScale = 1);
