// The oil pattern of the day for the daily events.
#pragma once
#include "engine/clock.h"

// The game's calendar: from the first day on which every daily event has its oil pattern (the
// tournament's first day; the series started the day before) to the last day a date can hold.
inline constexpr engine::Date FirstCalendarDay{2018, 6, 21};
inline constexpr engine::Date LastCalendarDay{9999, 12, 31};

// The index into OilMaps for today: whole days from the event's first day to today, modulo the
// number of patterns. Days before the first day count backwards through the same cycle (the
// non-negative remainder), so a device set to an early date still gets a valid pattern.
int DailyOilPatternIndex(const engine::Date& firstDay, const engine::Date& today);
