#include "records/daily_event_rules.h"

#include "engine/log.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"

namespace {
constexpr const char* EligibleText = "Eligible. Enter now!";
constexpr const char* TitleWonText = "Title won! Congratulations!";
constexpr const char* EliminatedText = "Eliminated. Try again tomorrow!";
constexpr const char* FinishedText = "Finished. Try again tomorrow!";

// A round or game index that a damaged file left out of range would send the game scene past
// its tables; the event is closed for the day instead (a new day starts it afresh).
template <typename Status>
void CloseIfIndexOutOfRange(Status& status, int index, int count, const char* what) {
  if (status.IsFinished || (index >= 0 && index < count)) {
    return;
  }
  engine::LogError(status.SaveFileName() + " holds " + what + " " + std::to_string(index) +
                   ", which is out of range; the event is closed for today.");
  status.IsFinished = true;
  status.Save();
}
}  // namespace

DailyEventState ApplyDayRules(DailyTournamentStatus& status) {
  const engine::Date today = engine::Clock::Today();
  if (status.LastEnterDate < today) {
    status.IsFinished = false;
    status.IsMatchInProgress = false;
    status.RoundIndex = 0;
    status.IsTitleWon = false;
    status.Save();
    return {true, EligibleText};
  }
  if (status.LastEnterDate > today) {
    // The device's date was set back: the event stays closed for the earlier day.
    status.LastEnterDate = today;
    status.RoundIndex = 0;
    status.IsFinished = true;
    status.IsMatchInProgress = false;
    status.IsTitleWon = false;
    status.Save();
    return {false, EliminatedText};
  }
  if (status.IsMatchInProgress) {
    // The application was closed during a match: leaving a match ends the day's tournament.
    status.IsFinished = true;
    status.IsMatchInProgress = false;
    status.Save();
  }
  CloseIfIndexOutOfRange(status, status.RoundIndex, DailyTournamentStatus::RoundCount, "round index");
  if (status.IsFinished) {
    return {false, status.IsTitleWon ? TitleWonText : EliminatedText};
  }
  return {true, "Continue - " + status.RoundName()};
}

DailyEventState ApplyDayRules(DailySeriesStatus& status) {
  const engine::Date today = engine::Clock::Today();
  if (status.LastEnterDate < today) {
    status.IsFinished = false;
    status.IsMatchInProgress = false;
    status.GameIndex = 0;
    status.ResetGameScores();
    status.Save();
    return {true, EligibleText};
  }
  if (status.LastEnterDate > today) {
    status.LastEnterDate = today;
    status.IsFinished = true;
    status.IsMatchInProgress = false;
    status.GameIndex = 0;
    status.ResetGameScores();
    status.Save();
    return {false, FinishedText};
  }
  if (status.IsMatchInProgress) {
    status.IsFinished = true;
    status.IsMatchInProgress = false;
    status.Save();
  }
  CloseIfIndexOutOfRange(status, status.GameIndex, DailySeriesStatus::GameCount, "game index");
  if (status.IsFinished) {
    return {false, FinishedText};
  }
  return {true, "Continue - Game " + std::to_string(status.GameIndex + 1)};
}

void EnterDailyEvent(DailyTournamentStatus& status) {
  status.LastEnterDate = engine::Clock::Today();
  status.Save();
}

void EnterDailyEvent(DailySeriesStatus& status) {
  status.LastEnterDate = engine::Clock::Today();
  status.Save();
}
