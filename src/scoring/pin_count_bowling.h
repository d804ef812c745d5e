// Balls given as pin counts instead of physics, for scripted games (the score tool, tests).
// A count becomes the list of the first pins still standing, in rack order.
#pragma once
#include <string>

#include "scoring/players_manager.h"

// Pins standing in front of the player's next ball: a full rack for a StrikeShot, else the
// pins the previous ball of the frame left.
int PinsStandingFor(const PlayersManager::Player& player);

// Scores one ball of the current player that felled pinCount pins. Returns the empty text when
// it was scored, else a short reason why it cannot be (and nothing is recorded).
std::string BowlPinCount(PlayersManager& manager, int pinCount);
