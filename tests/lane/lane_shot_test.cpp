#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/random.h"
#include "lane/lane_geometry.h"
#include "lane/lane_shot.h"
#include "support/tool_run.h"
#include <nlohmann/json.hpp>

namespace {

namespace geo = lane_geometry;

// Seeded releases across the lane: speeds, stances, aims and spins a player might use, gutter
// balls included. The full thousand runs through sixtyfeet-tool and the benchmark.
TEST(LaneShot, SeededShotsStaySound) {
  engine::Random random(20240611);
  for (int shot = 0; shot < 40; ++shot) {
    LaneShotResult result = RunLaneShot(RandomLaneShot(random));
    SCOPED_TRACE("shot " + std::to_string(shot));
    EXPECT_FALSE(result.AnyNaN);
    EXPECT_FALSE(result.PinThroughLane);
    EXPECT_FALSE(result.PinThroughKickback);
    EXPECT_FALSE(result.UntouchedPinToppled);
    EXPECT_TRUE(result.PinsSettled);
    EXPECT_LE(result.SettleAfterLastContact, 6.0f);
  }
}

TEST(LaneShot, UntouchedRackStandsStill) {
  LaneShotSetup setup;
  // A ball that stops on the approach side of the lane never reaches the pins.
  setup.Release.Position = {0, geo::BallRadius, -3};
  setup.MaxSeconds = 5;
  LaneShotResult result = RunLaneShot(setup);
  EXPECT_TRUE(result.Fallen.empty());
  EXPECT_TRUE(result.PinsSettled);
  EXPECT_FALSE(result.HitPins);
}

TEST(LaneShot, StraightBallCannotEnterSteeply) {
  // No spin setting: the forward roll alone, on the driest lane, from the outside aimed in.
  for (int pattern : {0, 2}) {
    BowlerRelease bowler;
    bowler.StanceX = geo::AlleyFor(10).XAtBoard(5);
    bowler.Speed = 7;
    LaneShotSetup setup;
    setup.OilPatternIndex = pattern;
    setup.HookRating = 10;
    auto aim = FindAimForBoard(setup, bowler, 17.5f);
    ASSERT_TRUE(aim) << pattern;
    bowler.AimDegrees = *aim;
    setup.Release = MakeRelease(bowler);
    setup.WithoutPins = true;
    LaneShotResult result = RunLaneShot(setup);
    EXPECT_NEAR(result.BoardAtPins, 17.5f, 0.1f);
    EXPECT_LE(std::fabs(result.EntryAngle), 1.5f) << pattern;
  }
}

TEST(LaneShot, HookingBallBreaksAndEntersTheStrikeWindow) {
  // The realism reference: 8.5 m/s, full spin setting, hook rating 8, House pattern, to the pocket.
  BowlerRelease bowler;
  bowler.StanceX = geo::AlleyFor(10).XAtBoard(25);
  bowler.SpinSetting = 45;
  LaneShotSetup setup;
  auto aim = FindAimForBoard(setup, bowler, 17.5f);
  ASSERT_TRUE(aim);
  bowler.AimDegrees = *aim;
  setup.Release = MakeRelease(bowler);
  LaneShotResult result = RunLaneShot(setup);
  EXPECT_GE(result.TimeToPins, 2.1f);
  EXPECT_LE(result.TimeToPins, 2.6f);
  EXPECT_GE(result.BreakpointFeet, 35);
  EXPECT_LE(result.BreakpointFeet, 46);
  EXPECT_GE(result.EntryAngle, 3);
  EXPECT_LE(result.EntryAngle, 7);
  EXPECT_GT(result.HookBoards, 5);
  EXPECT_TRUE(result.HitPins);
  // Mirrored for a left-hander: the same figures on the other side.
  BowlerRelease lefty = bowler;
  lefty.StanceX = -bowler.StanceX;
  lefty.AimDegrees = -bowler.AimDegrees;
  lefty.SpinSetting = -bowler.SpinSetting;
  setup.Release = MakeRelease(lefty);
  setup.LeftHanded = true;
  LaneShotResult mirrored = RunLaneShot(setup);
  EXPECT_NEAR(mirrored.BoardAtPins, result.BoardAtPins, 0.3f);
  EXPECT_NEAR(mirrored.EntryAngle, result.EntryAngle, 0.3f);
}

// The command line: sixtyfeet-tool lane shot.
std::string RunTool(const std::string& args, int& exitCode) {
  test_support::ToolOutput run = test_support::RunSixtyfeetTool(args + " 2>&1");
  exitCode = run.ExitCode;
  return run.Out;
}

TEST(LaneShotTool, PrintsTheShotAsJson) {
  int code = 0;
  std::string out = RunTool("lane shot --pattern Cheetah --stance 12b --aim 8b --speed 8 --spin 30 --hook-rating 6", code);
  EXPECT_EQ(code, 0) << out;
  for (const char* key : {"\"fallen\":", "\"strike\":", "\"split\":", "\"time_to_pins\":", "\"speed_release\":",
                          "\"speed_at_pins\":", "\"board_at_arrows\":", "\"breakpoint_ft\":", "\"breakpoint_board\":",
                          "\"entry_angle\":", "\"board_at_pins\":", "\"roll_ft\":", "\"hook_boards\":",
                          "\"sim_seconds\":", "\"wall_seconds\":"}) {
    EXPECT_NE(out.find(key), std::string::npos) << key;
  }
  EXPECT_NE(out.find("\"board_at_arrows\":8."), std::string::npos) << out;  // aimed over board 8
  out = RunTool("lane shot --trials 3 --threads 2 --random-releases --seed 3", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("\"strike_rate\":"), std::string::npos);
  EXPECT_NE(out.find("\"checks\":{\"nan\":0,"), std::string::npos) << out;
}

TEST(LaneShotTool, RejectsBadArgumentsWithExitCode2) {
  int code = 0;
  EXPECT_NE(RunTool("lane shot --help", code).find("--target-pocket"), std::string::npos);
  EXPECT_EQ(code, 0);
  for (const char* args : {"lane shot --pins 12", "lane shot --pattern Mud", "lane shot --speed fast",
                           "lane shot --spin 90", "lane shot --attribute 1,2,3", "lane shot --trials 0",
                           "lane shot --stance", "lane shot --bogus", "lane toss",
                           // Off the lane, turned or thrown past what a bowler can, and options that
                           // exclude each other.
                           "lane shot --stance 1e9", "lane shot --stance 40b", "lane shot --aim 90",
                           "lane shot --aim 0b", "lane shot --target-pocket --target-board 20",
                           "lane shot --spin 10 --revs 300", "lane shot --attribute 0,0.11,0,0,0,0,1,0,0,1e30,0,0,0",
                           "lane shot --attribute 0,0.11,0,0,0,0,0,0,0,8,0,0,0"}) {
    std::string out = RunTool(args, code);
    EXPECT_EQ(code, 2) << args;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << args << ": " << out;
  }
}

}  // namespace

// The release rolled again as the computer strays from it: a wider turn lands further off, and
// the turn's two directions land on either side of the unvaried ball.
TEST(LaneShotTool, VariationsShowHowFarAMissCarries) {
  int code = 0;
  std::string out = RunTool("lane shot --stance 20b --spin 30 --target-pocket --variations", code);
  ASSERT_EQ(code, 0) << out;
  nlohmann::json shot = nlohmann::json::parse(out);
  const nlohmann::json& v = shot.at("variations");
  const nlohmann::json& turn = v.at("turn");
  ASSERT_EQ(turn.size(), 6u);
  const float centre = shot.at("board_at_pins").get<float>();
  const float outMost = turn.front().at("board_at_pins").get<float>();  // -0.45°: towards the left
  const float inMost = turn.back().at("board_at_pins").get<float>();    // +0.45°: towards the right
  EXPECT_GT(outMost, turn[1].at("board_at_pins").get<float>());
  EXPECT_GT(outMost, centre);
  EXPECT_LT(inMost, centre);
  EXPECT_NEAR(v.at("turn_spread_boards").get<float>(), outMost - inMost, 0.02f);
  EXPECT_EQ(v.at("speed").size(), 4u);
  EXPECT_EQ(v.at("spin").size(), 4u);
  // A faster ball hooks less: it stays further right (lower boards) than a slower one.
  EXPECT_LT(v.at("speed").back().at("board_at_pins").get<float>(), v.at("speed").front().at("board_at_pins").get<float>());

  out = RunTool("lane shot --variations --trials 3", code);
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find("--variations varies one release"), std::string::npos) << out;
}
