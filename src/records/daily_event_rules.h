// The day rules of the daily events, applied by the main menu each time it opens: a new day
// opens an event, a match cut short closes it, and a date set back closes it for the day.
#pragma once
#include <string>

class DailyTournamentStatus;
class DailySeriesStatus;

// What the main menu shows for one event.
struct DailyEventState {
  bool IsEntryAllowed = false;
  std::string StatusText;
};

// Applies the day rules for today (engine::Clock::Today()), saving the record when they change
// it, and tells whether the player may enter and what the event's status line says.
DailyEventState ApplyDayRules(DailyTournamentStatus& status);
DailyEventState ApplyDayRules(DailySeriesStatus& status);

// The player enters the event today: LastEnterDate := today, saved. Starting the game is the
// caller's part.
void EnterDailyEvent(DailyTournamentStatus& status);
void EnterDailyEvent(DailySeriesStatus& status);
