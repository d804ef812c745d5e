// What kind of ball is thrown, and who throws it.
#pragma once

// StrikeShot: a ball thrown at a full rack. SpareShot: a ball thrown at the pins the previous
// ball of the frame left standing.
enum class ShotType { StrikeShot = 0, SpareShot = 1 };

enum class PlayerType { Human = 0, AI = 1, Remote = 2 };
