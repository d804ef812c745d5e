// The Splits Challenge: the standing test of a leave's pins, the game file, the shipped leaves
// and their solutions on the real physics, and the scene's flow (the pit and sweep sensors, the
// 10-s safety net and the 3.5-s judging window, the leave rebuilt after a miss, the oil pattern's
// caption and a restart while a ball rolls), loaded through the engine with its real stages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage.h"
#include "engine/ui/text_widget.h"
#include "lane/pin_rack_layout.h"
#include "lane/sweep.h"
#include "minigames/mini_game_bowl_camera.h"
#include "minigames/splits_challenge_scene_manager.h"
#include "minigames/splits_rig.h"
#include "minigames/stage_solver.h"
#include "records/game_statistic.h"
#include "records/player_setting.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"
#include "minigames/mini_game_flow_fixture.h"
#include "engine/log.h"

namespace {

using SplitsChallenge::SceneManagerState;
using engine::Quat;
using engine::Vec3;

// ---- the standing test, on the real pins of a leave ----

TEST(SplitsStageTest, APinStandsUnderTenDegreesAndUnderATenthOfAMetreFromItsSpot) {
  struct Case {
    const char* what;
    float tiltDegrees;
    Vec3 shift;
    bool isDown;
  };
  const Case cases[] = {
      {"upright on its spot", 0, {}, false},
      {"leaning 9.9 degrees", 9.9f, {}, false},
      {"leaning just over 10 degrees", 10.01f, {}, true},
      {"upright, pushed 0.099 m", 0, {0.099f, 0, 0}, false},
      {"upright, pushed 0.1 m", 0, {0, 0, 0.1001f}, true},
      {"leaning 5 degrees and pushed 0.05 m", 5, {0.05f, 0, 0}, false},
  };
  SplitsChallenge::LeaveRig rig({"7-10", {7, 10}});
  SplitsChallenge::Stage& stage = rig.GetStage();
  for (const Case& c : cases) {
    stage.Reset();
    // The 7 pin is down in every case; the 10 pin is set as the case has it.
    Pin& seven = *stage.Pins[0];
    seven.Body().ResetPose(seven.Body().Position() + Vec3{0, 0.07f, 0}, Quat::AxisAngle({0, 0, 1}, engine::Deg2Rad(90)));
    Pin& ten = *stage.Pins[1];
    const Pose& spot = stage.PinsOriginalPoses()[1];
    ten.Body().ResetPose(spot.Position + c.shift, Quat::AxisAngle({1, 0, 0}, engine::Deg2Rad(c.tiltDegrees)));
    EXPECT_EQ(stage.IsAllPinsFallen(), c.isDown) << c.what;
  }
  // A rotation that collapses the up axis cannot be compared: it counts as upright.
  stage.Reset();
  stage.Pins[0]->Body().ResetPose(stage.PinsOriginalPoses()[0].Position, Quat{0, 0, 0, 0});
  stage.Pins[1]->Body().ResetPose(stage.PinsOriginalPoses()[1].Position, Quat::AxisAngle({1, 0, 0}, 1.5f));
  EXPECT_FALSE(stage.IsAllPinsFallen());
  EXPECT_TRUE(SplitsChallenge::Stage("Empty").IsAllPinsFallen());
}

// A pin set wobbling on its base by a glancing touch rocks back and still stands.
TEST(SplitsStageTest, AWobblingPinThatSettlesUprightStillStands) {
  SplitsChallenge::LeaveRig rig({"10", {10}});
  Pin& ten = *rig.GetStage().Pins[0];
  ten.Body().SetAngularVelocity({4.0f, 0, 0});
  float mostTilt = 0;
  for (int i = 0; i < 240; ++i) {
    rig.Lane().RunFixedStep(SplitsChallenge::FixedStep);
    mostTilt = std::max(mostTilt, AngryBowl::UpTiltDegrees(ten.Body().Rotation()));
  }
  EXPECT_GT(mostTilt, 2.0f) << "the pin never wobbled";
  EXPECT_LT(AngryBowl::UpTiltDegrees(ten.Body().Rotation()), SplitsChallenge::StandingTiltDegrees);
  EXPECT_FALSE(rig.GetStage().IsAllPinsFallen());
}

// A broken entry refuses the whole file: leaving it out would renumber the stages after it.
TEST(SplitsGameDataTest, ABrokenFileOrEntryIsRefusedWithTheReason) {
  struct Broken {
    const char* text;
    const char* message;
  };
  for (const Broken& b : {Broken{"[1, 2]", "not a JSON object"}, Broken{"{}", "no \"stages\" list"},
                          Broken{R"({"MaxBallCount": -1, "stages": []})", "\"MaxBallCount\" must be"},
                          Broken{R"({"stages": [{"pins": [10, 3]}, {"pins": [0, 3]}]})", "stage 2 names a pin outside 1 to 10"},
                          Broken{R"({"stages": [{"pins": [3, 3]}]})", "stage 1 names a pin outside 1 to 10, or one twice"},
                          Broken{R"({"stages": [{"pins": [7, 10]}, {"pins": []}]})", "stage 2 has no list of 1 to 10 pins"},
                          Broken{R"({"stages": ["x"]})", "stage 1 has no list"}}) {
    std::string error;
    EXPECT_FALSE(SplitsChallenge::ParseGameData(b.text, error)) << b.text;
    EXPECT_NE(error.find(b.message), std::string::npos) << error;
  }
  std::string error;
  auto game = SplitsChallenge::ParseGameData(R"({"stages": [{"pins": [10, 3]}, {"pins": [7, 10], "name": "Bedposts"}]})", error);
  ASSERT_TRUE(game) << error;
  ASSERT_EQ(game->Stages.size(), 2u);
  EXPECT_EQ(game->Stages[0].Name, "3-10");
  EXPECT_EQ(game->Stages[0].PinNumbers, (std::vector<int>{3, 10}));
  EXPECT_EQ(game->Stages[1].Name, "Bedposts");
}

// The shipped game: ten real splits, each with the solver's release, and that release converts
// its leave when bowled cleanly on our lane.
TEST(SplitsShippedStagesTest, TenLeavesEachConvertedByItsSolution) {
  engine::Storage::ResetForTests();
  auto game = SplitsChallenge::LoadGameData();
  ASSERT_TRUE(game);
  ASSERT_EQ(game->Stages.size(), static_cast<std::size_t>(GameStatistic::SplitsChallengeStageCount));
  const AngryBowl::SolutionsFile solutions = AngryBowl::LoadSolutions("stages/splits/solutions.json");
  ASSERT_EQ(solutions.Stages.size(), game->Stages.size());
  for (std::size_t i = 0; i < game->Stages.size(); ++i) {
    ASSERT_EQ(solutions.Stages[i].size(), 1u) << game->Stages[i].Name;
    SplitsChallenge::LeaveRig rig(game->Stages[i]);
    EXPECT_TRUE(rig.PlayBall(solutions.Stages[i][0])) << game->Stages[i].Name << " is not converted by its solution";
  }
}

// ---- the scene's flow ----

class SplitsChallengeFlowTest : public MiniGameFlowTest {
protected:

  void Start(const std::function<void(PlayerSetting&)>& setUp = {}) {
    GameManager& gm = GameManager::Instance();
    if (setUp) setUp(gm.PlayerSetting());
    gm.StartSplitsChallengeGame();
    ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5)) << "the first ball never waited for the player";
  }

  SplitsChallenge::SceneManager& C() {
    return *dynamic_cast<SplitsChallenge::SceneManager*>(GameManager::Instance().ActiveSceneManager);
  }
  bool IsAiming() {
    return GameManager::Instance().ActiveSceneManager != nullptr && C().State() == SceneManagerState::ReadyToBowl &&
           !C().IsPaused() && !C().BowlCamera->IsBowled();
  }
  SplitsChallenge::Stage& CurrentStage() { return *C().Stages.at(static_cast<std::size_t>(C().CurrentStageIndex())); }


  // A straight ball from the left edge of the stance: it misses the 3-10 and rolls into the pit.
  void BowlPastTheLeave() {
    C().BowlCamera->BallBowlPosition.x = C().BowlCamera->BallBowlPositionLeftBound;
    RunFrames(1);
    C().BowlCamera->Bowl();
    ASSERT_EQ(C().State(), SceneManagerState::Bowled);
  }
  // A ball that stops dead on the lane, far from the pit.
  void BowlAndStopOnTheLane() {
    BowlPastTheLeave();
    RunFrames(2);
    C().Ball->Body().ResetPose({0, lane_geometry::BallRadius, 9}, {}, {});
    C().Ball->Body().SetAngularVelocity({});
  }
  void ToppleEveryPin() {
    for (Pin* pin : CurrentStage().Pins) {
      pin->Body().ResetPose(pin->Body().Position() + Vec3{0, 0.07f, 0}, Quat::AxisAngle({0, 0, 1}, engine::Deg2Rad(90)));
    }
  }
};

// The real sensors: the missing ball reaches the sweep (dropped 0.5 s later) and the pit, the
// leave is watched for 3.5 s, and the same leave stands again for the next ball, sweep lifted.
// A stage's leave is set exactly on the spots, never with the ten-pin pinsetter's small misses:
// every try and every game meets the leave its solution was found on.
TEST_F(SplitsChallengeFlowTest, AMissIsJudgedFromThePitAndTheSameLeaveStandsAgain) {
  Start();
  EXPECT_EQ(C().CurrentStageIndex(), 0);
  const std::vector<Vec3> spots = ComputePinPositions(10, {0, 0, lane_geometry::HeadPinZ});
  ASSERT_EQ(CurrentStage().PinNumbers.size(), CurrentStage().PinsOriginalPoses().size());
  for (std::size_t i = 0; i < CurrentStage().PinNumbers.size(); ++i) {
    const Vec3& spot = spots.at(static_cast<std::size_t>(CurrentStage().PinNumbers[i] - 1));
    const Vec3& pose = CurrentStage().PinsOriginalPoses()[i].Position;
    EXPECT_NEAR(pose.x, spot.x, 1e-4f) << "pin " << CurrentStage().PinNumbers[i];
    EXPECT_NEAR(pose.z, spot.z, 1e-4f) << "pin " << CurrentStage().PinNumbers[i];
  }
  ASSERT_EQ(C().Sweep->Mode(), SweepMode::Lifted);
  BowlPastTheLeave();
  ASSERT_TRUE(RunUntil([&] { return C().State() == SceneManagerState::BallSensored; }, 6)) << "the pit never saw the ball";
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Lifted) << "the ball passed the sweep less than 0.5 s ago";
  RunSeconds(0.5);
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Dropped);
  RunSeconds(2.9);
  EXPECT_EQ(C().State(), SceneManagerState::BallSensored);
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 0.5));
  EXPECT_EQ(C().CurrentStageIndex(), 0);
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 1);
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Lifted);
  for (std::size_t i = 0; i < CurrentStage().Pins.size(); ++i) {
    EXPECT_LT((CurrentStage().Pins[i]->Body().Position() - CurrentStage().PinsOriginalPoses()[i].Position).Length(), 1e-3f);
  }
}

// The safety net: a ball that stops on the lane is treated as in the pit 10 s after the release,
// and the leave is then judged for 3.5 s more; a pit entry after that changes nothing.
TEST_F(SplitsChallengeFlowTest, ABallThatStopsOnTheLaneIsJudgedAfterTenSeconds) {
  Start();
  BowlAndStopOnTheLane();
  RunSeconds(9.7);
  EXPECT_EQ(C().State(), SceneManagerState::Bowled);
  RunSeconds(0.5);
  EXPECT_EQ(C().State(), SceneManagerState::BallSensored);
  RunSeconds(3.0);
  EXPECT_EQ(C().State(), SceneManagerState::BallSensored);
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 0.8));
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 1);
  C().OnBallSensored();  // the ball rolls on into the pit at last
  EXPECT_EQ(C().State(), SceneManagerState::ReadyToBowl);
  RunSeconds(4);
  EXPECT_TRUE(IsAiming());
  EXPECT_EQ(C().CurrentStageIndex(), 0);
}

// Pins still tipping when the window closes (leaning 9.5 degrees, on their way down): the ball
// has not converted the leave, and the next ball faces it stood up again, not the pins that
// would fall while the player aims.
TEST_F(SplitsChallengeFlowTest, PinsFallingAfterTheWindowAreRebuiltForTheNextBall) {
  Start();
  BowlAndStopOnTheLane();
  C().OnBallSensored();
  RunSeconds(3.3);
  const std::vector<Pose>& spots = CurrentStage().PinsOriginalPoses();
  while (C().State() == SceneManagerState::BallSensored) {
    for (std::size_t i = 0; i < CurrentStage().Pins.size(); ++i) {
      CurrentStage().Pins[i]->Body().ResetPose(spots[i].Position, Quat::AxisAngle({1, 0, 0}, engine::Deg2Rad(9.5f)));
    }
    RunFrames(1);
  }
  ASSERT_TRUE(IsAiming());
  EXPECT_EQ(C().CurrentStageIndex(), 0);
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 1);
  for (const Pin* pin : CurrentStage().Pins) EXPECT_LT(AngryBowl::UpTiltDegrees(pin->Body().Rotation()), 0.1f);
  RunSeconds(2);
  EXPECT_EQ(C().CurrentStageIndex(), 0) << "the tipping pins fell while the player aimed";
}

// A second pit entry must not start a second judging that would later set up a ball in the
// middle of the next one.
TEST_F(SplitsChallengeFlowTest, ASecondPitEntryChangesNothing) {
  Start();
  BowlAndStopOnTheLane();
  C().OnBallSensored();
  RunSeconds(1);
  C().OnBallSensored();
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 3));
  C().BowlCamera->Bowl();
  RunSeconds(1.5);  // past when a second judging would have ended
  EXPECT_EQ(C().State(), SceneManagerState::Bowled);
  EXPECT_TRUE(C().BowlCamera->IsBowled());
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 2);
}

// The sweep drops 0.5 s after the ball reaches it even while the stage is being cleared, and
// the next ball lifts it; the record is raised to the stage cleared.
TEST_F(SplitsChallengeFlowTest, TheSweepDropsHalfASecondAfterTheBallEvenWhileTheStageIsCleared) {
  Start();
  BowlAndStopOnTheLane();
  ToppleEveryPin();
  C().OnBallSensored();
  C().OnSweepBallSensored();
  RunSeconds(0.4);
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Lifted);
  EXPECT_TRUE(C().ClearedEffect->IsActiveInHierarchy());
  RunSeconds(0.2);
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Dropped);
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 4));
  EXPECT_EQ(C().CurrentStageIndex(), 1);
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Lifted);
  EXPECT_EQ(GameManager::Instance().GameStatistic().SplitsChallengeStagesCleared, 1);
  EXPECT_EQ(C().BallsLeft(), std::min(C().MaxBallCount - 1 + C().StageClearBonusBallCount, C().MaxBallCount));
}

// The caption names the pattern as the player knows it, the lane shows it when asked, and the
// caption is up while aiming and gone while the ball rolls.
TEST_F(SplitsChallengeFlowTest, TheOilPatternIsShownByItsDisplayName) {
  Start([](PlayerSetting& s) {
    s.TenPinAlleyPreferredOilPatternIndex = 2;
    s.IsVisualizeTenPinAlleyOilPattern = true;
  });
  GameManager& gm = GameManager::Instance();
  const OilMap& map = *gm.OilMaps[2];
  ASSERT_NE(map.FakeName, map.Name);
  EXPECT_EQ(C().OilPatternText->Text, map.FakeName + " Oil Pattern");
  EXPECT_EQ(C().LaneRenderer->Material, gm.LaneOilPatternVisualizedMaterials.at(2));
  RunFrames(1);
  EXPECT_TRUE(C().OilPatternText->IsActiveInHierarchy());
  BowlPastTheLeave();
  RunFrames(1);
  EXPECT_FALSE(C().OilPatternText->IsActiveInHierarchy());
}

TEST_F(SplitsChallengeFlowTest, AnOilPatternOutOfRangeLeavesCaptionAndLaneAsTheyAre) {
  Start([](PlayerSetting& s) {
    s.TenPinAlleyPreferredOilPatternIndex = 99;
    s.IsVisualizeTenPinAlleyOilPattern = true;
  });
  EXPECT_EQ(C().OilPatternText->Text, "");
  for (const std::string& painted : GameManager::Instance().LaneOilPatternVisualizedMaterials) {
    EXPECT_NE(C().LaneRenderer->Material, painted);
  }
}

// A restart while a ball rolls: its safety net and judging must not act on the new game.
TEST_F(SplitsChallengeFlowTest, ARestartWhileABallRollsLeavesTheNewGameAlone) {
  Start();
  BowlAndStopOnTheLane();
  C().OnSweepBallSensored();
  RunSeconds(0.2);
  C().OnPauseButtonClicked();
  C().OnPauseMenuRestartButtonClicked();
  C().OnPauseMenuRestartConfirmationPageRestartButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  EXPECT_EQ(C().Sweep->Mode(), SweepMode::Lifted) << "the old ball's sweep sequence dropped the new game's sweep";
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount);
  BowlAndStopOnTheLane();
  RunSeconds(8);  // past the old ball's 10 s, before the new ball's
  EXPECT_EQ(C().State(), SceneManagerState::Bowled);
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 1);
}

}  // namespace
