// The AngryBowl scene's game flow, loaded through the engine with its real stages: the ball
// budget and bonus, the last stage, a pin toppling while the player aims, the skip and give-up
// timing, the once-per-game extra balls, the record that only grows, and a restart while a ball
// still rolls. Pins are knocked over by hand (teleported onto their sides) and balls are let go
// along the lane's edge, where they miss every structure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/storage.h"
#include "minigames/angry_bowl_scene_manager.h"
#include "minigames/mini_game_bowl_camera.h"
#include "records/game_statistic.h"
#include "scenes/scene_registry.h"
#include "session/game_manager.h"
#include "minigames/mini_game_flow_fixture.h"

namespace {

using AngryBowl::SceneManagerState;

class AngryBowlFlowTest : public MiniGameFlowTest {
protected:

  void Start(int recordedStagesCleared = 0) {
    GameManager& gm = GameManager::Instance();
    gm.GameStatistic().AngryBowlStagesCleared = recordedStagesCleared;
    gm.OnGameSummary = [this](const std::string& json) { summaries.push_back(nlohmann::json::parse(json)); };
    gm.StartAngryBowlGame();
    ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5)) << "the first ball never waited for the player";
  }

  AngryBowl::SceneManager& C() { return *dynamic_cast<AngryBowl::SceneManager*>(GameManager::Instance().ActiveSceneManager); }
  bool IsAiming() {
    return GameManager::Instance().ActiveSceneManager != nullptr && C().State() == SceneManagerState::ReadyToBowl &&
           !C().IsPaused() && !C().BowlCamera->IsBowled();
  }

  // A ball let go from the right edge of the stance, straight: it rolls past every structure.
  void BowlPastTheStructure() {
    C().BowlCamera->BallBowlPosition.x = C().BowlCamera->BallBowlPositionRightBound;
    RunFrames(1);
    C().BowlCamera->Bowl();
    ASSERT_EQ(C().State(), SceneManagerState::Bowled);
  }
  // A ball that is bowled and skipped at once.
  void WasteBall() {
    BowlPastTheStructure();
    C().OnSkipToNextBallButtonClicked();
    RunFrames(2);
  }
  void ToppleEveryPin() {
    for (Pin* pin : C().Stages.at(static_cast<std::size_t>(C().CurrentStageIndex()))->Pins) {
      pin->Body().ResetPose(pin->Body().Position() + engine::Vec3{0, 0.07f, 0},
                            engine::Quat::AxisAngle({0, 0, 1}, engine::Deg2Rad(90)));
    }
  }

  std::vector<nlohmann::json> summaries;
};

TEST_F(AngryBowlFlowTest, TheClearingBallWasTheLastOneAndTheBonusKeepsThePlayerGoing) {
  Start();
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount);
  for (int i = 1; i < C().MaxBallCount; ++i) {
    WasteBall();
    ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 2));
  }
  ASSERT_EQ(C().BallsLeft(), 1);
  BowlPastTheStructure();
  ASSERT_EQ(C().BallsLeft(), 0);
  ToppleEveryPin();
  RunFrames(2);
  EXPECT_TRUE(IsShown(C().ClearedEffect));
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  EXPECT_EQ(C().CurrentStageIndex(), 1);
  EXPECT_EQ(C().BallsLeft(), std::min(C().StageClearBonusBallCount, C().MaxBallCount));
  EXPECT_FALSE(IsShown(C().ExtraBallsMenu));
}

TEST_F(AngryBowlFlowTest, ClearingTheLastStageWinsWithBallsLeftAndNoBonus) {
  Start();
  C().JumpToStage(static_cast<int>(C().Stages.size()) - 1);
  BowlPastTheStructure();
  ToppleEveryPin();
  ASSERT_TRUE(RunUntil([&] { return IsShown(C().GameEndMenu); }, 8));
  EXPECT_EQ(C().State(), SceneManagerState::GameEnded);
  EXPECT_TRUE(IsShown(C().WinEffect));
  EXPECT_FALSE(IsShown(C().LoseEffect));
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 1);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0]["won"], true);
  EXPECT_EQ(summaries[0]["stages_cleared"], 30);
  EXPECT_EQ(summaries[0]["balls_left"], C().MaxBallCount - 1);
}

TEST_F(AngryBowlFlowTest, APinTopplingWhileAimingClearsTheStageWithoutCountingABall) {
  Start();
  ToppleEveryPin();
  RunFrames(1);
  EXPECT_TRUE(IsShown(C().ClearedEffect));
  EXPECT_TRUE(C().IsPaused()) << "the stage clear pauses the controls";
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  EXPECT_EQ(C().CurrentStageIndex(), 1);
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount);
  EXPECT_EQ(C().BallsPerStage().front(), 0);
  EXPECT_EQ(GameManager::Instance().GameStatistic().AngryBowlStagesCleared, 1);
}

// Nothing is offered for 5 s after a release; then skip, or give up when no balls are left; at
// 10 s the game goes on by itself (to the next ball, or to the extra-balls offer).
TEST_F(AngryBowlFlowTest, SkipAndGiveUpAreOfferedAfterFiveSecondsAndTheBallEndsAtTen) {
  Start();
  for (bool isLastBall : {false, true}) {
    if (isLastBall) {
      while (C().BallsLeft() > 1) {
        WasteBall();
        ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 2));
      }
    }
    SCOPED_TRACE(isLastBall ? "the last ball" : "a ball with more to come");
    BowlPastTheStructure();
    engine::GameObject* offered = isLastBall ? C().GiveUpButton : C().SkipToNextBallButton;
    engine::GameObject* other = isLastBall ? C().SkipToNextBallButton : C().GiveUpButton;
    RunSeconds(4.9);
    EXPECT_FALSE(IsShown(offered));
    RunSeconds(0.25);
    EXPECT_TRUE(IsShown(offered));
    EXPECT_FALSE(IsShown(other));
    EXPECT_EQ(C().State(), SceneManagerState::Bowled);
    RunSeconds(4.7);
    EXPECT_EQ(C().State(), SceneManagerState::Bowled) << "the ball was cut short";
    RunSeconds(0.3);
    if (isLastBall) {
      EXPECT_TRUE(IsShown(C().ExtraBallsMenu));
    } else {
      EXPECT_TRUE(IsAiming());
      EXPECT_FALSE(IsShown(offered));
    }
  }
  C().OnGiveUpButtonClicked();  // nothing rides on a stale press
  EXPECT_TRUE(IsShown(C().ExtraBallsMenu));
}

// The offer comes once per game: accepting gives 5 balls even above the cap; the next time the
// balls run out the game is lost at once. Try-again brings the offer back.
TEST_F(AngryBowlFlowTest, TheExtraBallsAreOfferedOncePerGame) {
  Start();
  C().MaxBallCount = 3;
  C().OnPauseButtonClicked();
  C().OnPauseMenuRestartButtonClicked();
  C().OnPauseMenuRestartConfirmationPageRestartButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  ASSERT_EQ(C().BallsLeft(), 3);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first game" : "after try-again");
    while (C().BallsLeft() > 0) WasteBall();
    ASSERT_TRUE(RunUntil([&] { return IsShown(C().ExtraBallsMenu); }, 2));
    C().OnExtraBallsMenuAcceptButtonClicked();
    EXPECT_EQ(C().BallsLeft(), 5) << "5 balls, above the cap of 3";
    EXPECT_TRUE(C().IsExtraBallsOfferUsed());
    ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 2));
    while (C().BallsLeft() > 0) WasteBall();
    ASSERT_TRUE(RunUntil([&] { return IsShown(C().GameEndMenu); }, 4));
    EXPECT_FALSE(IsShown(C().ExtraBallsMenu));
    EXPECT_TRUE(IsShown(C().LoseEffect));
    EXPECT_EQ(summaries.back()["extra_balls_taken"], 5);
    EXPECT_EQ(summaries.back()["won"], false);
    C().OnGameEndMenuTryAgainButtonClicked();
    ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
    EXPECT_FALSE(C().IsExtraBallsOfferUsed());
    EXPECT_EQ(C().BallsLeft(), 3);
    EXPECT_FALSE(IsShown(C().LoseEffect));
  }
}

TEST_F(AngryBowlFlowTest, TheStagesClearedRecordOnlyGrows) {
  Start(/*recordedStagesCleared=*/5);
  const std::filesystem::path file = dir / GameStatistic::FileName;
  std::filesystem::remove(file);
  ToppleEveryPin();  // stage 1 of a record of 5
  RunFrames(2);
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  EXPECT_EQ(GameManager::Instance().GameStatistic().AngryBowlStagesCleared, 5);
  EXPECT_FALSE(std::filesystem::exists(file)) << "a smaller count was written";
  C().JumpToStage(6);
  ToppleEveryPin();  // stage 7
  RunFrames(2);
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  EXPECT_EQ(GameManager::Instance().GameStatistic().AngryBowlStagesCleared, 7);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(::GameStatistic().AngryBowlStagesCleared, 7) << "the saved file holds the new record";
}

// A restart while a ball rolls: that ball's sequence must not act on the new game. Without the
// game generation its 10-s limit would set up a ball in the middle of the new game's first ball.
TEST_F(AngryBowlFlowTest, ARestartWhileABallRollsLeavesTheNewGameAlone) {
  Start();
  BowlPastTheStructure();
  RunSeconds(1);
  C().OnPauseButtonClicked();
  C().OnPauseMenuRestartButtonClicked();
  C().OnPauseMenuRestartConfirmationPageRestartButtonClicked();
  ASSERT_TRUE(RunUntil([&] { return IsAiming(); }, 5));
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount);
  BowlPastTheStructure();
  RunSeconds(7.5);  // past the old ball's 10 s, before the new ball's
  EXPECT_EQ(C().State(), SceneManagerState::Bowled);
  EXPECT_TRUE(C().BowlCamera->IsBowled()) << "the new ball was taken back";
  EXPECT_EQ(C().BallsLeft(), C().MaxBallCount - 1);
}

}  // namespace
