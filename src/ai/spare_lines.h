// Straight spare balls by geometry, as bowlers shoot spares: a line from a stance across the
// lane through the standing pins, judged by how squarely the ball's path meets them. The table
// generator starts its search from these lines and the computer falls back on them.
#pragma once
#include <cstddef>
#include <vector>

#include "control/autoplay_bowler.h"
#include "engine/math.h"

inline constexpr float SpareBallSpeed = 9.5f;  // m/s: a little harder than a strike ball

struct SpareLine {
  float StanceX = 0;  // the stance's x (on the approach, where the ball waits)
  float TargetX = 0;  // where the ball's centre crosses the target row
  float TargetZ = 0;  // the row of the front-most standing pin
};

// The aim's yaw (degrees, positive to the right) of the line from the stance.
float SpareLineAimDegrees(const SpareLine& line);
// The bowl-control settings of a straight (no spin) ball along the line.
AutoplayShot StraightShotAlong(const SpareLine& line, float speed = SpareBallSpeed);

// How well a straight ball along the line meets the standing pins (their spots): about one per
// pin met squarely, a little more for meeting the front pin full.
float SpareLineCoverage(const SpareLine& line, const std::vector<engine::Vec3>& standingSpots);

// The best lines for a leave, best first and a few centimetres apart, from stances across the
// approach; none when nothing stands.
std::vector<SpareLine> RankedSpareLines(const std::vector<engine::Vec3>& standingSpots, std::size_t count);

// The line from a stance aimed at a leave: through the spot of the best line from that stance.
SpareLine BestSpareLineFromStance(const std::vector<engine::Vec3>& standingSpots, float stanceX);
