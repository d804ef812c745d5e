// The live game tracks every ball as sixtyfeet-tool lane shot measures the same release on a
// fresh lane: the figures a bowler reads on the card agree to a twentieth of a board, a tenth of
// a degree and a hundredth of a metre per second.
#include <cmath>
#include <fstream>

#include "bowling_scene_fixture.h"
#include "lane/ball.h"
#include "lane/lane_shot.h"
#include "engine/ui/text_widget.h"
#include "gameplay/shot_tracking_card.h"

namespace {

using State = GamePlaySceneManagerState;

struct AgreementCase {
  const char* Name;
  bool HundredPin;
  BowlerRelease Bowler;
  bool LeftHanded;
};

class ShotTrackingTest : public BowlingSceneTest {};

TEST_F(ShotTrackingTest, LiveBallAgreesWithTheLaneShotOfTheSameRelease) {
  const AgreementCase cases[] = {
      // A right-hander's hook into the pocket, a left-hander's mirror of it, a straight ball up
      // the middle, and a hook into the hundred-pin rack.
      {"right hook", false, {.StanceX = -0.25f, .AimDegrees = 1.2f, .Speed = 8.5f, .SpinSetting = 30, .RevRate = {}, .AxisRotationDegrees = 0}, false},
      {"left hook", false, {.StanceX = 0.25f, .AimDegrees = -1.2f, .Speed = 8.5f, .SpinSetting = -30, .RevRate = {}, .AxisRotationDegrees = 0}, true},
      {"straight", false, {.StanceX = 0, .AimDegrees = 0, .Speed = 7, .SpinSetting = 0, .RevRate = {}, .AxisRotationDegrees = 0}, false},
      {"hundred-pin", true, {.StanceX = -0.2f, .AimDegrees = 0.8f, .Speed = 9, .SpinSetting = 20, .RevRate = {}, .AxisRotationDegrees = 0}, false},
  };
  for (const AgreementCase& t : cases) {
    SCOPED_TRACE(t.Name);
    Start([&](GameManager& gm) {
      if (t.HundredPin) gm.StartHundredPinSinglePlayerGame();
      else gm.StartTenPinSinglePlayerGame();
    });
    ASSERT_TRUE(RunUntilTurnWaits());
    GamePlaySceneManager& c = Controller();
    const LaneRelease release = MakeRelease(t.Bowler);
    c.BowlCamera->Bowl(release.Position, release.Rotation, release.Velocity, release.Torque);
    ASSERT_TRUE(RunUntil([&] { return !c.TrackedShots().empty(); }, 20));
    const TrackedShot& live = c.TrackedShots().front();

    LaneShotSetup setup;
    setup.PinCount = t.HundredPin ? 100 : 10;
    setup.OilPatternIndex = c.OilPatternIndex();
    setup.HookRating = (*c.PlayerBallHookRatings)[0];
    setup.BallWeightInPounds = c.Ball->WeightInPounds();
    setup.Release = release;
    setup.LeftHanded = t.LeftHanded;
    const LaneShotResult tool = RunLaneShot(setup);

    EXPECT_EQ(live.Figures.LeftHanded, t.LeftHanded);
    EXPECT_EQ(live.Frame, 1);
    EXPECT_EQ(live.BallInFrame, 1);
    EXPECT_TRUE(live.Figures.ReachedPins);
    EXPECT_NEAR(live.Figures.SpeedRelease, tool.SpeedRelease, 0.01f);
    EXPECT_NEAR(live.Figures.SpeedAtPins, tool.SpeedAtPins, 0.01f);
    EXPECT_NEAR(live.Figures.BoardAtArrows, tool.BoardAtArrows, 0.05f);
    // A straight ball has no breakpoint: every point of its path is as far out as any other, so
    // where the tracker puts it is a tie the two runs may break apart.
    if (std::string(t.Name) != "straight") {
      EXPECT_NEAR(live.Figures.BreakpointBoard, tool.BreakpointBoard, 0.05f);
      EXPECT_NEAR(live.Figures.BreakpointFeet, tool.BreakpointFeet, 0.05f);
    }
    EXPECT_NEAR(live.Figures.EntryAngle, tool.EntryAngle, 0.1f);
    EXPECT_NEAR(live.Figures.BoardAtPins, tool.BoardAtPins, 0.05f);
    EXPECT_EQ(live.Figures.HitPins, tool.HitPins);
    TearDown();
    SetUp();
  }
}

}  // namespace

namespace {

// The card speaks the player's units; boards and degrees are the same in both.
TEST(ShotCardLines, SpeedsAndDistancesInThePlayersUnits) {
  ShotFigures f;
  f.SpeedRelease = 8.5f;  // 19.0 mph, 30.6 km/h
  f.SpeedAtPins = 7.5f;
  f.BoardAtArrows = 12.34f;
  f.BreakpointBoard = 7.06f;
  f.BreakpointFeet = 41.0f;  // 12.5 m
  f.EntryAngle = 5.86f;
  f.BoardAtPins = 17.5f;
  EXPECT_EQ(ShotCardLines(f, MeasureUnits::Imperial),
            (std::vector<std::string>{"Speed 19.0 mph", "At pins 16.8 mph", "Arrows bd 12.3", "Break 7.1 at 41 ft",
                                      "Entry 5.9\xC2\xB0", "Pins bd 17.5"}));
  EXPECT_EQ(ShotCardLines(f, MeasureUnits::Metric),
            (std::vector<std::string>{"Speed 30.6 km/h", "At pins 27.0 km/h", "Arrows bd 12.3", "Break 7.1 at 12.5 m",
                                      "Entry 5.9\xC2\xB0", "Pins bd 17.5"}));
}

// The heading reads the pins as the scoreboard does: a second ball that takes every pin left
// standing is a spare, however few pins that was.
TEST(ShotCardHeading, ReadsTheBallAgainstThePinsItFaced) {
  struct Case {
    bool FullRack;
    int Standing;
    std::vector<int> Fallen;
    const char* Heading;
  };
  const Case cases[] = {
      {true, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Strike"},
      {true, 10, {0, 1, 2, 4, 5, 7, 8, 9}, "8 Pins"},
      {false, 1, {9}, "Spare"},
      {false, 3, {6, 9}, "Missed Spare"},
      {false, 0, {9}, "Missed Spare"},  // not known: against the whole rack
  };
  for (const Case& c : cases) {
    TrackedShot shot;
    shot.FullRack = c.FullRack;
    shot.PinsStanding = c.Standing;
    shot.Fallen = c.Fallen;
    shot.Strike = c.FullRack && c.Fallen.size() == 10;
    shot.Figures.HitPins = true;
    EXPECT_EQ(ShotCardHeading(shot, 10), c.Heading) << c.Heading;
  }
}

// Only a ball that turned shows a breakpoint: a straight spare ball across the lane reads "No hook".
TEST(ShotCardLines, AStraightBallShowsNoBreakpoint) {
  struct Case {
    float Launch, Entry;
    bool Hooked;
  };
  for (Case c : {Case{-1.1f, -1.0f, false}, Case{2.0f, 2.6f, false}, Case{-1.5f, 4.5f, true}, Case{0, 1.0f, true}}) {
    ShotFigures f;
    f.LaunchAngle = c.Launch;
    f.EntryAngle = c.Entry;
    f.BreakpointBoard = 9.6f;
    f.BreakpointFeet = 45;
    EXPECT_EQ(ShowsBreakpoint(f), c.Hooked) << c.Launch << " to " << c.Entry;
    EXPECT_EQ(ShotCardLines(f, MeasureUnits::Imperial)[3], c.Hooked ? "Break 9.6 at 45 ft" : "No hook");
  }
}

TEST(ShotTrackingSetting, UnitsComeFromTheLocaleUntilChosenAndADamagedFileFallsBack) {
  struct Case {
    const char* Locale;
    MeasureUnits Units;
  };
  for (const Case& c : {Case{"en_US.UTF-8", MeasureUnits::Imperial}, Case{"en_GB", MeasureUnits::Imperial},
                        Case{"de_DE.UTF-8", MeasureUnits::Metric}, Case{"ja_JP", MeasureUnits::Metric},
                        Case{"C", MeasureUnits::Imperial}, Case{"", MeasureUnits::Imperial}}) {
    EXPECT_EQ(ShotTrackingSetting::UnitsForLocale(c.Locale), c.Units) << c.Locale;
  }
  const auto folder = std::filesystem::temp_directory_path() / ("sixtyfeet_shot_setting_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  ShotTrackingSetting chosen;
  chosen.Units = ShotTrackingSetting::UnitsForLocale(ShotTrackingSetting::EnvironmentLocale()) == MeasureUnits::Metric
                     ? MeasureUnits::Imperial
                     : MeasureUnits::Metric;
  chosen.IsCardShown = false;
  ASSERT_TRUE(chosen.Save(folder));
  const ShotTrackingSetting loaded = ShotTrackingSetting::Load(folder);
  EXPECT_EQ(loaded.Units, chosen.Units);
  EXPECT_FALSE(loaded.IsCardShown);
  {
    std::ofstream damaged(folder / ShotTrackingSetting::FileName, std::ios::trunc);
    damaged << "{\"units\": ";
  }
  const ShotTrackingSetting fallback = ShotTrackingSetting::Load(folder);
  EXPECT_TRUE(fallback.IsCardShown);
  EXPECT_EQ(fallback.Units, ShotTrackingSetting::UnitsForLocale(ShotTrackingSetting::EnvironmentLocale()));
  std::filesystem::remove_all(folder);
}

// The card comes up once the ball is at the pins, with the pins' reading as its heading, stays
// through the replay, goes on a tap, and is gone when the next ball is set up.
TEST_F(ShotTrackingTest, CardFollowsTheBallAndATapHidesIt) {
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); }, /*replays=*/true);
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  ASSERT_NE(c.ShotTrackingCard, nullptr);
  const LaneRelease release = MakeRelease({.StanceX = -0.25f, .AimDegrees = 1.2f, .Speed = 8.5f, .SpinSetting = 30,
                                           .RevRate = {}, .AxisRotationDegrees = 0});
  c.BowlCamera->Bowl(release.Position, release.Rotation, release.Velocity, release.Torque);
  EXPECT_FALSE(c.ShotTrackingCard->IsActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return c.ShotTrackingCard->IsActiveSelf(); }, 10));
  EXPECT_TRUE(c.Ball->ShotTracking()->ReachedPins());
  ASSERT_TRUE(RunUntil([&] { return c.State() == State::Replay; }, 10));
  EXPECT_TRUE(c.ShotTrackingCard->IsActiveSelf());
  EXPECT_EQ(c.ShotTrackingCard->Heading().Text,
            ShotCardHeading(c.TrackedShots().back(), 10));
  EXPECT_FALSE(c.ShotTrackingCard->Heading().Text.empty());
  c.ShotTrackingCard->PointerClick();
  EXPECT_FALSE(c.ShotTrackingCard->IsActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return c.State() == State::ReadyToBowl; }, 30));
  EXPECT_FALSE(c.ShotTrackingCard->IsActiveSelf());
}

// The signed-in player's own balls go to the games service as tracked; with the card switched
// off in the settings no card comes up.
TEST_F(ShotTrackingTest, ThePlayersBallsReachTheGamesServiceAndTheSwitchKeepsTheCardAway) {
  games->SignedIn = true;
  ShotTrackingSetting off;
  off.IsCardShown = false;
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(off.Save(dir));
  Start([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
  ASSERT_TRUE(RunUntilTurnWaits());
  GamePlaySceneManager& c = Controller();
  const LaneRelease release = MakeRelease({.StanceX = -0.25f, .AimDegrees = 1.2f, .Speed = 8.5f, .SpinSetting = 30,
                                           .RevRate = {}, .AxisRotationDegrees = 0});
  c.BowlCamera->Bowl(release.Position, release.Rotation, release.Velocity, release.Torque);
  bool cardSeen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        cardSeen = cardSeen || c.ShotTrackingCard->IsActiveSelf();
        return !c.TrackedShots().empty();
      },
      15));
  EXPECT_FALSE(cardSeen);
  ASSERT_EQ(games->Balls.size(), 1u);
  const ShotFigures& f = c.TrackedShots().back().Figures;
  const services::TrackedBall& kept = games->Balls.back();
  EXPECT_EQ(kept.EntryAngle, f.EntryAngle);
  EXPECT_EQ(kept.BoardAtPins, f.BoardAtPins);
  EXPECT_EQ(kept.SpeedRelease, f.SpeedRelease);
  EXPECT_EQ(kept.Strike, c.TrackedShots().back().Strike);
  EXPECT_TRUE(kept.FullRack);
  EXPECT_EQ(kept.PinCount, 10);
}

}  // namespace

// The hook over the whole path: a ball that hooks off the lane says so on the card, though its
// last direction runs along the gutter; a hooking ball into the pins shows it as well; a straight
// ball across the lane has no hook to show.
TEST(ShotCardLines, TheHookIsMeasuredOverTheWholePath) {
  namespace geo = lane_geometry;
  struct Case {
    const char* Name;
    float StanceBoard, AimBoard, Spin;
    bool Gutter;
    float LeastHook, MostHook;
    const char* LineStart;
  };
  for (const Case& c : {Case{"into the gutter", 20, 20, 45, true, 10, 40, "Hooked "},
                        Case{"into the pins", 25, -1, 45, false, 5, 40, "Break "},
                        Case{"straight across", 30, 25, 0, false, -1, 1, "No hook"}}) {
    BowlerRelease bowler;
    const geo::AlleyDimensions alley = geo::AlleyFor(10);
    bowler.StanceX = alley.XAtBoard(c.StanceBoard);
    bowler.AimDegrees = engine::Rad2Deg(std::atan2(alley.XAtBoard(c.AimBoard) - bowler.StanceX, geo::ArrowsZ + 0.45f));
    bowler.SpinSetting = c.Spin;
    LaneShotSetup setup;
    if (c.AimBoard < 0) {  // the pocket shot
      const auto aim = FindAimForBoard(setup, bowler, 17.5f);
      ASSERT_TRUE(aim);
      bowler.AimDegrees = *aim;
    }
    setup.Release = MakeRelease(bowler);
    const LaneShotResult shot = RunLaneShot(setup);
    EXPECT_EQ(shot.Gutter, c.Gutter) << c.Name;
    EXPECT_GE(shot.PathHookBoards, c.LeastHook) << c.Name;
    EXPECT_LE(shot.PathHookBoards, c.MostHook) << c.Name;
    EXPECT_EQ(ShotCardLines(shot, MeasureUnits::Imperial)[3].rfind(c.LineStart, 0), 0u)
        << c.Name << ": " << ShotCardLines(shot, MeasureUnits::Imperial)[3];
  }
}
