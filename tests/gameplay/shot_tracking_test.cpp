// The live game tracks every ball as sixtyfeet-tool lane shot measures the same release on a
// fresh lane: the figures a bowler reads on the card agree to a twentieth of a board, a tenth of
// a degree and a hundredth of a metre per second.
#include <cmath>

#include "bowling_scene_fixture.h"
#include "lane/ball.h"
#include "lane/lane_shot.h"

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
    EXPECT_NEAR(live.Figures.BreakpointBoard, tool.BreakpointBoard, 0.05f);
    EXPECT_NEAR(live.Figures.BreakpointFeet, tool.BreakpointFeet, 0.05f);
    EXPECT_NEAR(live.Figures.EntryAngle, tool.EntryAngle, 0.1f);
    EXPECT_NEAR(live.Figures.BoardAtPins, tool.BoardAtPins, 0.05f);
    EXPECT_EQ(live.Figures.HitPins, tool.HitPins);
    TearDown();
    SetUp();
  }
}

}  // namespace
