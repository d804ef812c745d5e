#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "scoring_test_helpers.h"

using Shot = PlayersManager::Shot;

namespace {
PlayersSession Session(GameMode mode) { return PlayersSession{mode, 0, 0}; }
}  // namespace

TEST(PlayersManager, SpareTakesTheNextBallAsBonus) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  Bowl(manager, {7, 3});
  EXPECT_FALSE(FrameScore(manager, 0));
  Bowl(manager, {4});
  EXPECT_EQ(FrameScore(manager, 0), 14);
  EXPECT_FALSE(FrameScore(manager, 1));
  Bowl(manager, {2});
  EXPECT_EQ(FrameScore(manager, 1), 6);
  EXPECT_EQ(manager.Players()[0].GetFramesTotalScore(), 20);
}

TEST(PlayersManager, StrikeWaitsForTwoBallsEvenAcrossTwoFrames) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  Bowl(manager, {10, 10});
  EXPECT_FALSE(FrameScore(manager, 0));
  Bowl(manager, {10});
  EXPECT_EQ(FrameScore(manager, 0), 30);
  EXPECT_FALSE(FrameScore(manager, 1));
  Bowl(manager, {5});
  EXPECT_EQ(FrameScore(manager, 1), 25);
  EXPECT_FALSE(FrameScore(manager, 2));
  Bowl(manager, {3});
  EXPECT_EQ(FrameScore(manager, 2), 18);
  EXPECT_EQ(FrameScore(manager, 3), 8);
  EXPECT_EQ(manager.Players()[0].GetFramesTotalScore(), 81);
  EXPECT_EQ(manager.Players()[0].CurrentFrameIndex(), 4);
}

TEST(PlayersManager, GutterFirstBallAndTenPinsWithTheSecondBallIsASpare) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  manager.InsertScore({});
  const PlayersManager::Player& player = manager.Players()[0];
  const Shot& first = *player.Frames()[0].Shots()[0];
  EXPECT_EQ(first.Score, 0);
  EXPECT_FALSE(first.IsStrikeOrSpare);
  EXPECT_EQ(player.CurrentShotType(), ShotType::SpareShot);
  EXPECT_EQ(player.CurrentShotIndex(), 1);

  manager.InsertScore(PinRange(0, 10));
  const Shot& second = *player.Frames()[0].Shots()[1];
  EXPECT_EQ(second.Type, ShotType::SpareShot);
  EXPECT_TRUE(second.IsStrikeOrSpare);
  EXPECT_EQ(player.ConsecutiveStrikeCount(), 0);
  EXPECT_EQ(player.CurrentFrameIndex(), 1);
  EXPECT_EQ(player.CurrentShotType(), ShotType::StrikeShot);
}

TEST(PlayersManager, SplitIsJudgedOnlyForStrikeShots) {
  // This rack calls every leave a split, so only the shot type decides.
  TestRack rack(10, [](const std::vector<int>&) { return true; });
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  Bowl(manager, {8, 1});
  const auto& shots = manager.Players()[0].Frames()[0].Shots();
  EXPECT_TRUE(shots[0]->IsSplit);
  EXPECT_FALSE(shots[1]->IsSplit);
}

TEST(PlayersManager, SplitTestSeesTheFallenPinsOfTheBall) {
  std::vector<std::vector<int>> asked;
  TestRack rack(10, [&](const std::vector<int>& fallen) {
    asked.push_back(fallen);
    return false;
  });
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  manager.InsertScore({0, 1, 2, 3, 4, 5, 7, 8});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::vector<int>{0, 1, 2, 3, 4, 5, 7, 8}));
}

TEST(PlayersManager, StrikeInNinthThenStrikeSixAndSpareShotInTheFinalFrame) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  for (int i = 0; i < 8; ++i) Bowl(manager, {0, 0});
  Bowl(manager, {10, 10, 6});
  EXPECT_EQ(FrameScore(manager, 8), 26);
  const PlayersManager::Player& player = manager.Players()[0];
  EXPECT_EQ(player.CurrentShotType(), ShotType::SpareShot);
  EXPECT_FALSE(FrameScore(manager, 9));
  EXPECT_EQ(player.GetFramesTotalScore(), 26);
  Bowl(manager, {4});
  EXPECT_TRUE(player.IsGameEnded());
  EXPECT_EQ(FrameScore(manager, 9), 20);
  EXPECT_EQ(player.Frames()[9].Shots()[2]->Type, ShotType::SpareShot);
  EXPECT_EQ(player.GetFramesTotalScore(), 46);
}

// The final frame ball by ball: the type of each ball, whether it was a strike or spare, the
// streak after it, and whether the game is over after the last one.
struct FinalFrameCase {
  const char* Name;
  std::vector<int> Balls;
  std::vector<ShotType> Types;
  std::vector<bool> StrikeOrSpare;
  std::vector<int> Streak;
  int Points;
};

class FinalFrame : public testing::TestWithParam<FinalFrameCase> {};

TEST_P(FinalFrame, BallsTypesStreakAndEnd) {
  const FinalFrameCase& c = GetParam();
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  for (int i = 0; i < 9; ++i) Bowl(manager, {1, 1});
  const PlayersManager::Player& player = manager.Players()[0];
  for (std::size_t b = 0; b < c.Balls.size(); ++b) {
    ASSERT_FALSE(player.IsGameEnded()) << "ball " << b;
    EXPECT_EQ(player.CurrentShotType(), c.Types[b]) << "ball " << b;
    Bowl(manager, {c.Balls[b]});
    const Shot& shot = *player.Frames()[9].Shots()[b];
    EXPECT_EQ(shot.Type, c.Types[b]) << "ball " << b;
    EXPECT_EQ(shot.IsStrikeOrSpare, c.StrikeOrSpare[b]) << "ball " << b;
    EXPECT_EQ(player.ConsecutiveStrikeCount(), c.Streak[b]) << "ball " << b;
    EXPECT_EQ(player.IsGameEnded(), b + 1 == c.Balls.size()) << "ball " << b;
  }
  EXPECT_EQ(FrameScore(manager, 9), c.Points);
  EXPECT_EQ(player.GetFramesTotalScore(), 18 + c.Points);
}

using enum ShotType;
INSTANTIATE_TEST_SUITE_P(
    Cases, FinalFrame,
    testing::Values(
        FinalFrameCase{"Open", {8, 1}, {StrikeShot, SpareShot}, {false, false}, {0, 0}, 9},
        FinalFrameCase{"ThreeStrikes", {10, 10, 10}, {StrikeShot, StrikeShot, StrikeShot}, {true, true, true}, {1, 2, 3}, 30},
        FinalFrameCase{"StrikeThenSpare", {10, 4, 6}, {StrikeShot, StrikeShot, SpareShot}, {true, false, true}, {1, 0, 0}, 20},
        FinalFrameCase{"StrikeThenOpen", {10, 7, 1}, {StrikeShot, StrikeShot, SpareShot}, {true, false, false}, {1, 0, 0}, 18},
        FinalFrameCase{"SpareThenStrike", {5, 5, 10}, {StrikeShot, SpareShot, StrikeShot}, {false, true, true}, {0, 0, 1}, 20},
        FinalFrameCase{"GutterSpareThenGutter", {0, 10, 0}, {StrikeShot, SpareShot, StrikeShot}, {false, true, false}, {0, 0, 0}, 10},
        FinalFrameCase{"TwoStrikesThenCount", {10, 10, 6}, {StrikeShot, StrikeShot, StrikeShot}, {true, true, false}, {1, 2, 0}, 26}),
    [](const testing::TestParamInfo<FinalFrameCase>& info) { return std::string(info.param.Name); });

TEST(PlayersManager, HundredPinRackUsesTheRackSize) {
  TestRack rack(100);
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  Bowl(manager, {100, 63, 37, 45, 12});
  EXPECT_EQ(FrameScore(manager, 0), 100 + 63 + 37);
  EXPECT_EQ(FrameScore(manager, 1), 100 + 45);
  EXPECT_EQ(FrameScore(manager, 2), 57);
  EXPECT_TRUE(manager.Players()[0].Frames()[0].Shots()[0]->IsStrikeOrSpare);
  // Ten pins of a hundred is no strike.
  EXPECT_EQ(BowlPinCount(manager, 10), "");
  EXPECT_FALSE(manager.Players()[0].Frames()[3].Shots()[0]->IsStrikeOrSpare);
}

TEST(PlayersManager, TwelveHundredPinStrikesMake3000) {
  TestRack rack(100);
  PlayersManager manager(rack, Session(GameMode::DailySeries));
  for (int i = 0; i < 12; ++i) Bowl(manager, {100});
  EXPECT_TRUE(manager.IsGameEnded());
  EXPECT_EQ(manager.Players()[0].GetFramesTotalScore(), 3000);
  EXPECT_EQ(manager.Players()[0].ConsecutiveStrikeCount(), 12);
}

TEST(PlayersManager, PlayerTypesFollowTheMode) {
  using enum PlayerType;
  const std::vector<std::pair<GameMode, std::vector<PlayerType>>> table = {
      {GameMode::SinglePlayer, {Human}},       {GameMode::DailySeries, {Human}},
      {GameMode::VersusAI, {Human, AI}},       {GameMode::DailyTournament, {Human, AI}},
      {GameMode::AIVersusAI, {AI, AI}},        {GameMode::OnlineVersus, {Human, Remote}},
  };
  TestRack rack;
  for (const auto& [mode, types] : table) {
    PlayersManager manager(rack, Session(mode));
    ASSERT_EQ(manager.Players().size(), types.size()) << static_cast<int>(mode);
    for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(manager.Players()[i].Type(), types[i]);
  }
}

namespace {
// Plays a whole two-player game of open frames and returns who bowled each frame, as "A1".
std::vector<std::string> TwoPlayerFrameOrder(PlayersManager& manager) {
  std::vector<std::string> order;
  while (!manager.IsGameEnded()) {
    const PlayersManager::Player* player = manager.CurrentPlayer();
    std::string label = std::string(1, manager.CurrentPlayerIndex() == 0 ? 'A' : 'B') +
                        std::to_string(player->CurrentFrameIndex() + 1);
    if (order.empty() || order.back() != label) order.push_back(label);
    EXPECT_EQ(BowlPinCount(manager, 3), "");
    if (order.size() > 40) break;
  }
  return order;
}
}  // namespace

TEST(PlayersManager, TwoPlayersBowlTwoFramesInARowAfterTheFirst) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::VersusAI));
  const std::vector<std::string> expected = {"A1", "B1", "B2", "A2", "A3", "B3", "B4",
                                             "A4", "A5", "B5", "B6", "A6", "A7", "B7",
                                             "B8", "A8", "A9", "B9", "B10", "A10"};
  EXPECT_EQ(TwoPlayerFrameOrder(manager), expected);
  // The finished game hands the turn onward after the last player.
  EXPECT_EQ(manager.CurrentPlayerIndex(), 1);
}

TEST(PlayersManager, TurnPassesOnlyAfterAFinishedFrame) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::VersusAI));
  Bowl(manager, {4});
  EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
  Bowl(manager, {3});
  EXPECT_EQ(manager.CurrentPlayerIndex(), 1);
  Bowl(manager, {10});  // B's first frame does not pass the turn back
  EXPECT_EQ(manager.CurrentPlayerIndex(), 1);
  Bowl(manager, {10});
  EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
}

TEST(PlayersManager, OnePlayerKeepsTheTurnToTheEnd) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
    Bowl(manager, {10});
  }
  EXPECT_TRUE(manager.IsGameEnded());
  EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
  EXPECT_EQ(manager.Players()[0].GetFramesTotalScore(), 300);
}

TEST(PlayersManager, ResetGameSwitchesTheStartSeatOnlyWhenAsked) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::VersusAI));
  Bowl(manager, {10, 5, 4});
  manager.ResetGame(true);
  EXPECT_EQ(manager.CurrentPlayerIndex(), 1);
  for (const auto& player : manager.Players()) {
    EXPECT_EQ(player.CurrentFrameIndex(), 0);
    EXPECT_EQ(player.GetFramesTotalScore(), 0);
    EXPECT_FALSE(player.Frames()[0].Shots()[0]);
    EXPECT_EQ(player.Frames()[9].Shots().size(), 3u);
  }
  // The new start seat's first frame passes the turn to seat 0.
  Bowl(manager, {3, 3});
  EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
  manager.ResetGame(true);
  EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
  manager.ResetGame(false);
  EXPECT_EQ(manager.CurrentPlayerIndex(), 0);
}

TEST(PlayersManager, OnlineStartSeatFollowsThePlayOrderTokens) {
  struct Case {
    float Local, Remote;
    int StartSeat;
  };
  TestRack rack;
  for (const Case& c : {Case{0.7f, 0.2f, 0}, Case{0.2f, 0.7f, 1}, Case{0.5f, 0.5f, 1}}) {
    PlayersManager manager(rack, PlayersSession{GameMode::OnlineVersus, c.Local, c.Remote});
    EXPECT_EQ(manager.CurrentPlayerIndex(), c.StartSeat) << c.Local << " vs " << c.Remote;
  }
  // Tokens count only online.
  PlayersManager versusAI(rack, PlayersSession{GameMode::VersusAI, 0.1f, 0.9f});
  EXPECT_EQ(versusAI.CurrentPlayerIndex(), 0);
}

TEST(PlayersManager, BallAfterTheGameEndedIsIgnored) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  for (int i = 0; i < 10; ++i) Bowl(manager, {4, 5});
  ASSERT_TRUE(manager.IsGameEnded());
  engine::LogCapture log;
  manager.InsertScore(PinRange(0, 10));
  EXPECT_TRUE(log.Contains("ignored"));
  const auto& final = manager.Players()[0].Frames()[9];
  EXPECT_EQ(final.Shots()[0]->Score, 4);
  EXPECT_FALSE(final.Shots()[2]);
  EXPECT_EQ(manager.Players()[0].GetFramesTotalScore(), 90);
}

TEST(PlayersManager, PinCountBowlingRefusesMorePinsThanStand) {
  TestRack rack;
  PlayersManager manager(rack, Session(GameMode::SinglePlayer));
  Bowl(manager, {6});
  EXPECT_NE(BowlPinCount(manager, 5), "");
  EXPECT_NE(BowlPinCount(manager, -1), "");
  EXPECT_FALSE(manager.Players()[0].Frames()[0].Shots()[1]);
  EXPECT_EQ(BowlPinCount(manager, 4), "");
}
