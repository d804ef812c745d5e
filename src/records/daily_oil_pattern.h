// The oil pattern of the day for the daily events.
#pragma once
#include "engine/clock.h"

// The index into OilMaps for today: whole days from the event's first day to today, modulo the
// number of patterns. Days before the first day count backwards through the same cycle (the
// non-negative remainder), so a device set to an early date still gets a valid pattern.
int DailyOilPatternIndex(const engine::Date& firstDay, const engine::Date& today);
