#include <gtest/gtest.h>

#include "records/daily_event_rules.h"
#include "records/daily_series_status.h"
#include "records/daily_tournament_status.h"
#include "records_test_support.h"

namespace {
engine::Date DaysFromToday(const engine::Date& today, int days) {
  return engine::Date::FromDaysSinceEpoch(today.DaysSinceEpoch() + days);
}
}  // namespace

class DailyEventsTest : public RecordsTest {};

TEST_F(DailyEventsTest, FilesHaveTheirFixedLayouts) {
  DailyTournamentStatus t(folder);
  t.LastEnterDate = {2024, 3, 1};
  t.IsFinished = false;
  t.IsMatchInProgress = true;
  t.RoundIndex = 3;
  t.IsTitleWon = true;
  t.Save();
  const Bytes tb = ReadBytes(t.SaveFileName());
  ASSERT_EQ(tb.size(), 23u);
  EXPECT_EQ(IntAt(tb, 0), 1);
  EXPECT_EQ(IntAt(tb, 4), 2024);
  EXPECT_EQ(IntAt(tb, 12), 1);
  EXPECT_EQ(tb[16], 0);
  EXPECT_EQ(tb[17], 1);
  EXPECT_EQ(IntAt(tb, 18), 3);
  EXPECT_EQ(tb[22], 1);
  EXPECT_EQ(DailyTournamentStatus(folder).Encode(), t.Encode());

  TenPinGameDailySeriesStatus ten(folder);
  ten.LastEnterDate = {2024, 2, 29};
  ten.GameIndex = 2;
  ten.GameScores = {201, 189, 245};
  ten.Save();
  const Bytes sb = ReadBytes(ten.SaveFileName());
  ASSERT_EQ(sb.size(), 34u);
  EXPECT_EQ(IntAt(sb, 18), 2);
  EXPECT_EQ(IntAt(sb, 22), 201);
  EXPECT_EQ(IntAt(sb, 26), 189);
  EXPECT_EQ(IntAt(sb, 30), 245);
  const TenPinGameDailySeriesStatus tenBack(folder);
  EXPECT_EQ(tenBack.GameScores, ten.GameScores);
  EXPECT_EQ(tenBack.LastEnterDate, ten.LastEnterDate);

  HundredPinGameDailySeriesStatus hundred(folder);
  hundred.GameScores = {1, 2, 3};
  hundred.Save();
  EXPECT_EQ(ReadBytes(folder / "HundredPinGameDailySeriesStatus.bin").size(), 34u);
  EXPECT_EQ(HundredPinGameDailySeriesStatus(folder).GameScores, (std::array<int, 3>{1, 2, 3}));
  EXPECT_EQ(TenPinGameDailySeriesStatus(folder).GameScores, (std::array<int, 3>{201, 189, 245}))
      << "the two series keep separate files";
  hundred.ResetGameScores();
  EXPECT_EQ(hundred.GameScores, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(DailyEventsTest, DamagedFilesKeepWhatWasRead) {
  Bytes series;
  PutInts(series, {1, 2024, 3, 1});
  series.push_back(0);
  series.push_back(1);
  PutInts(series, {1, 150});
  series.push_back(0x07);  // cut inside game 2's score
  WriteBytes(folder / "TenPinGameDailySeriesStatus.bin", series);
  engine::LogCapture log;
  const TenPinGameDailySeriesStatus s(folder);
  EXPECT_TRUE(s.LoadFailed());
  EXPECT_TRUE(log.Contains("Load " + s.SaveFileName() + " failed."));
  EXPECT_EQ(s.LastEnterDate, (engine::Date{2024, 3, 1}));
  EXPECT_TRUE(s.IsMatchInProgress);
  EXPECT_EQ(s.GameIndex, 1);
  EXPECT_EQ(s.GameScores, (std::array<int, 3>{150, 0, 0}));

  // A version of 0 before a whole record, and a round index no tournament has: both are read
  // past, the rest is kept.
  Bytes tournament;
  PutInts(tournament, {0, 2024, 3, 1});
  tournament.resize(23, 1);
  WriteBytes(folder / "DailyTournamentStatus.bin", tournament);
  const DailyTournamentStatus t(folder);
  EXPECT_TRUE(t.LoadFailed());
  EXPECT_EQ(t.LastEnterDate, (engine::Date{2024, 3, 1}));
  EXPECT_TRUE(t.IsFinished && t.IsMatchInProgress && t.IsTitleWon);
  EXPECT_EQ(t.RoundIndex, 0);

  Bytes onlyVersion;
  PutInt(onlyVersion, 0);
  WriteBytes(folder / "DailyTournamentStatus.bin", onlyVersion);
  const DailyTournamentStatus empty(folder);
  EXPECT_FALSE(empty.LoadFailed());
  EXPECT_EQ(empty.LastEnterDate, DefaultRecordDate) << "version 0 alone leaves the defaults";
}

TEST_F(DailyEventsTest, RoundNames) {
  const std::pair<int, const char*> cases[] = {{-1, ""},          {0, "Round of 32"}, {1, "Round of 16"},
                                               {2, "Quarterfinal"}, {3, "Semifinal"},   {4, "Final"},
                                               {5, ""}};
  DailyTournamentStatus t(folder, DefaultsOnly{});
  for (const auto& [index, name] : cases) {
    t.RoundIndex = index;
    EXPECT_EQ(t.RoundName(), name) << index;
  }
}

TEST_F(DailyEventsTest, OilPatternOfTheDay) {
  struct Case {
    engine::Date Today;
    int Tournament;
    int Series;
  };
  const Case cases[] = {
      {{2018, 6, 21}, 0, 1}, {{2024, 3, 1}, 1, 2},  {{2018, 6, 29}, 8, 0}, {{2018, 6, 30}, 0, 1},
      {{2018, 6, 20}, 8, 0},  // before the tournament's first day: the cycle runs backwards
      {{2018, 6, 12}, 0, 1},  {{2018, 6, 11}, 8, 0}, {{1987, 2, 28}, 3, 4},
  };
  const DailyTournamentStatus t(folder, DefaultsOnly{});
  const TenPinGameDailySeriesStatus s(folder, DefaultsOnly{});
  for (const Case& c : cases) {
    engine::Clock::SetFixedToday(c.Today);
    EXPECT_EQ(t.OilPatternIndex(), c.Tournament) << c.Today.ToString();
    EXPECT_EQ(s.OilPatternIndex(), c.Series) << c.Today.ToString();
    // The series always plays the pattern the tournament plays the next day.
    engine::Clock::SetFixedToday(DaysFromToday(c.Today, 1));
    EXPECT_EQ(t.OilPatternIndex(), c.Series) << c.Today.ToString();
  }
}

// The stored tournament as the main menu finds it, and what the day rules make of it.
TEST_F(DailyEventsTest, TournamentDayRules) {
  struct Case {
    const char* Name;
    int EnteredDaysAgo;  // negative: the device's date was set back
    bool Finished, InProgress, TitleWon;
    int Round;
    bool Allowed;
    const char* Text;
    bool FinishedAfter;
    int RoundAfter;
    bool Saves;
  };
  const Case cases[] = {
      {"new day", 1, false, false, false, 2, true, "Eligible. Enter now!", false, 0, true},
      {"new day after a won title", 1, true, false, true, 4, true, "Eligible. Enter now!", false, 0, true},
      {"new day after a match cut short", 5, false, true, false, 3, true, "Eligible. Enter now!", false, 0, true},
      {"entered today", 0, false, false, false, 0, true, "Continue - Round of 32", false, 0, false},
      {"quarterfinal next", 0, false, false, false, 2, true, "Continue - Quarterfinal", false, 2, false},
      {"match cut short today", 0, false, true, false, 1, false, "Eliminated. Try again tomorrow!", true, 1, true},
      {"eliminated today", 0, true, false, false, 2, false, "Eliminated. Try again tomorrow!", true, 2, false},
      {"title won today", 0, true, false, true, 4, false, "Title won! Congratulations!", true, 4, false},
      {"date set back", -1, false, false, false, 3, false, "Eliminated. Try again tomorrow!", true, 0, true},
      {"date set back after a title", -1, true, false, true, 4, false, "Eliminated. Try again tomorrow!", true,
       0, true},
      {"damaged round index today", 0, false, false, false, 7, false, "Eliminated. Try again tomorrow!", true,
       7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(folder / DailyTournamentStatus::FileName);
    DailyTournamentStatus t(folder, DefaultsOnly{});
    t.LastEnterDate = DaysFromToday(Today, -c.EnteredDaysAgo);
    t.IsFinished = c.Finished;
    t.IsMatchInProgress = c.InProgress;
    t.IsTitleWon = c.TitleWon;
    t.RoundIndex = c.Round;

    const DailyEventState state = ApplyDayRules(t);
    EXPECT_EQ(state.IsEntryAllowed, c.Allowed);
    EXPECT_EQ(state.StatusText, c.Text);
    EXPECT_EQ(t.IsFinished, c.FinishedAfter);
    EXPECT_EQ(t.RoundIndex, c.RoundAfter);
    EXPECT_FALSE(t.IsMatchInProgress);
    EXPECT_EQ(t.LastEnterDate, c.EnteredDaysAgo > 0 ? DaysFromToday(Today, -c.EnteredDaysAgo) : Today)
        << "a new day leaves the date; a date set back takes today";
    if (c.EnteredDaysAgo != 0) {
      EXPECT_FALSE(t.IsTitleWon);
    }
    ASSERT_EQ(std::filesystem::exists(t.SaveFileName()), c.Saves);
    if (c.Saves) {
      EXPECT_EQ(ReadBytes(t.SaveFileName()), t.Encode());
    }
  }
}

TEST_F(DailyEventsTest, SeriesDayRules) {
  struct Case {
    const char* Name;
    int EnteredDaysAgo;
    bool Finished, InProgress;
    int GameIndex;
    std::array<int, 3> Scores;
    bool Allowed;
    const char* Text;
    bool FinishedAfter;
    int GameIndexAfter;
    std::array<int, 3> ScoresAfter;
  };
  const Case cases[] = {
      {"new day", 2, true, false, 2, {190, 200, 210}, true, "Eligible. Enter now!", false, 0, {0, 0, 0}},
      {"after one game", 0, false, false, 1, {190, 0, 0}, true, "Continue - Game 2", false, 1, {190, 0, 0}},
      {"entered, nothing played", 0, false, false, 0, {0, 0, 0}, true, "Continue - Game 1", false, 0, {0, 0, 0}},
      {"closed during game 2", 0, false, true, 1, {190, 0, 0}, false, "Finished. Try again tomorrow!", true, 1,
       {190, 0, 0}},
      {"finished today", 0, true, false, 2, {190, 200, 210}, false, "Finished. Try again tomorrow!", true, 2,
       {190, 200, 210}},
      {"date set back", -3, false, false, 1, {190, 0, 0}, false, "Finished. Try again tomorrow!", true, 0,
       {0, 0, 0}},
      {"damaged game index today", 0, false, false, -1, {0, 0, 0}, false, "Finished. Try again tomorrow!", true,
       -1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    HundredPinGameDailySeriesStatus s(folder, DefaultsOnly{});
    s.LastEnterDate = DaysFromToday(Today, -c.EnteredDaysAgo);
    s.IsFinished = c.Finished;
    s.IsMatchInProgress = c.InProgress;
    s.GameIndex = c.GameIndex;
    s.GameScores = c.Scores;

    const DailyEventState state = ApplyDayRules(s);
    EXPECT_EQ(state.IsEntryAllowed, c.Allowed);
    EXPECT_EQ(state.StatusText, c.Text);
    EXPECT_EQ(s.IsFinished, c.FinishedAfter);
    EXPECT_FALSE(s.IsMatchInProgress);
    EXPECT_EQ(s.GameIndex, c.GameIndexAfter);
    EXPECT_EQ(s.GameScores, c.ScoresAfter);
  }
}

TEST_F(DailyEventsTest, FirstStartOpensAllThreeEventsAndWritesTheirFiles) {
  DailyTournamentStatus t(folder);
  TenPinGameDailySeriesStatus ten(folder);
  HundredPinGameDailySeriesStatus hundred(folder);
  for (const DailyEventState& state : {ApplyDayRules(t), ApplyDayRules(ten), ApplyDayRules(hundred)}) {
    EXPECT_TRUE(state.IsEntryAllowed);
    EXPECT_EQ(state.StatusText, "Eligible. Enter now!");
  }
  EXPECT_EQ(ReadBytes(t.SaveFileName()).size(), 23u);
  EXPECT_EQ(ReadBytes(ten.SaveFileName()).size(), 34u);
  EXPECT_EQ(ReadBytes(hundred.SaveFileName()).size(), 34u);
}

// A day of play through the records as the game uses them, across application restarts.
TEST_F(DailyEventsTest, TheDayAcrossRestarts) {
  {
    DailyTournamentStatus t(folder);
    ApplyDayRules(t);
    EnterDailyEvent(t);
    t.IsMatchInProgress = true;  // the match started, then the application was closed
    t.Save();
  }
  {
    DailyTournamentStatus t(folder);
    EXPECT_EQ(t.LastEnterDate, Today);
    EXPECT_EQ(ApplyDayRules(t).StatusText, "Eliminated. Try again tomorrow!");
  }
  {
    TenPinGameDailySeriesStatus s(folder);
    ApplyDayRules(s);
    EnterDailyEvent(s);
    s.GameScores[0] = 212;
    s.GameIndex = 1;
    s.Save();
  }
  {
    TenPinGameDailySeriesStatus s(folder);
    const DailyEventState state = ApplyDayRules(s);
    EXPECT_TRUE(state.IsEntryAllowed);
    EXPECT_EQ(state.StatusText, "Continue - Game 2");
  }

  // Next day the device's date goes back one day: the entered events close for that day,
  // the hundred-pin series, never entered, opens as usual.
  engine::Clock::SetFixedToday(DaysFromToday(Today, -1));
  DailyTournamentStatus t(folder);
  TenPinGameDailySeriesStatus ten(folder);
  HundredPinGameDailySeriesStatus hundred(folder);
  EXPECT_EQ(ApplyDayRules(t).StatusText, "Eliminated. Try again tomorrow!");
  EXPECT_EQ(ApplyDayRules(ten).StatusText, "Finished. Try again tomorrow!");
  EXPECT_EQ(ApplyDayRules(hundred).StatusText, "Eligible. Enter now!");
  EXPECT_EQ(TenPinGameDailySeriesStatus(folder).LastEnterDate, DaysFromToday(Today, -1));

  // The day after the original one everything opens again.
  engine::Clock::SetFixedToday(DaysFromToday(Today, 1));
  EXPECT_EQ(ApplyDayRules(t).StatusText, "Eligible. Enter now!");
  EXPECT_EQ(t.RoundIndex, 0);
  EXPECT_EQ(ApplyDayRules(ten).StatusText, "Eligible. Enter now!");
}
