// The badges of the achievements screen: a picture drawn by code for each kind of achievement
// (strikes in a row, splits, wins against the computer, online wins, games bowled), coloured by
// kind once unlocked and grey while locked.
#pragma once
#include <string>

#include "engine/ui/color.h"

enum class AchievementBadgeKind { Strikes, Splits, Wins, Online, Games };

AchievementBadgeKind AchievementBadgeKindOf(const std::string& achievementKey);
// The picture's name in the material library (registered on first use).
std::string AchievementBadgePicture(AchievementBadgeKind kind);
engine::Color AchievementBadgeColor(AchievementBadgeKind kind, bool isUnlocked);
