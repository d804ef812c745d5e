// Whole ten-pin games from a public, widely used table of bowling scores (the exercism bowling
// exercise's canonical cases and the bowling game kata), plus a few classics. Each roll is fed
// as a list of fallen pins through the real players manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoring_test_helpers.h"

namespace {
struct KnownGame {
  const char* Name;
  std::vector<int> Rolls;
  int Total;
};

class KnownGames : public testing::TestWithParam<KnownGame> {};

std::vector<int> Repeat(std::vector<int> pattern, int times, std::vector<int> tail = {}) {
  std::vector<int> rolls;
  for (int i = 0; i < times; ++i) rolls.insert(rolls.end(), pattern.begin(), pattern.end());
  rolls.insert(rolls.end(), tail.begin(), tail.end());
  return rolls;
}

std::vector<int> ZerosThen(int zeroRolls, std::vector<int> tail) {
  return Repeat({0}, zeroRolls, std::move(tail));
}
}  // namespace

TEST_P(KnownGames, TotalMatches) {
  const KnownGame& game = GetParam();
  TestRack rack;
  PlayersManager manager(rack, PlayersSession{GameMode::SinglePlayer, 0, 0});
  for (std::size_t i = 0; i < game.Rolls.size(); ++i) {
    ASSERT_EQ(BowlPinCount(manager, game.Rolls[i]), "") << "roll " << i;
  }
  EXPECT_TRUE(manager.IsGameEnded());
  EXPECT_EQ(manager.Players()[0].GetFramesTotalScore(), game.Total);
  for (const auto& frame : manager.Players()[0].Frames()) EXPECT_TRUE(frame.Score);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnownGames,
    testing::Values(
        KnownGame{"GutterGame", Repeat({0}, 20), 0},
        KnownGame{"AllOnes", Repeat({1}, 20), 20},
        KnownGame{"NoStrikesOrSpares", Repeat({3, 6}, 10), 90},
        KnownGame{"NinesAndMisses", Repeat({9, 0}, 10), 90},
        KnownGame{"SpareFollowedByZeros", {6, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10},
        KnownGame{"RollAfterSpareCountsTwice", {6, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 16},
        KnownGame{"ConsecutiveSpares", {5, 5, 3, 7, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 31},
        KnownGame{"SpareInLastFrame", ZerosThen(18, {7, 3, 7}), 17},
        KnownGame{"StrikeThenZeros", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10},
        KnownGame{"TwoRollsAfterStrike", {10, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 26},
        KnownGame{"ConsecutiveStrikes", {10, 10, 10, 5, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 81},
        KnownGame{"StrikeInLastFrame", ZerosThen(18, {10, 7, 1}), 18},
        KnownGame{"SpareWithTheStrikeBonusInLastFrame", ZerosThen(18, {10, 7, 3}), 20},
        KnownGame{"ThreeStrikesInLastFrame", ZerosThen(18, {10, 10, 10}), 30},
        KnownGame{"LastTwoStrikesThenNonStrikeFill", ZerosThen(16, {10, 10, 0, 1}), 31},
        KnownGame{"StrikeAfterSpareInLastFrame", ZerosThen(18, {7, 3, 10}), 20},
        KnownGame{"StrikeAndSixFillInLastFrame", ZerosThen(18, {10, 10, 6}), 26},
        KnownGame{"KataOneStrike", {10, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 24},
        KnownGame{"PerfectGame", Repeat({10}, 12), 300},
        KnownGame{"AllFiveSpares", Repeat({5, 5}, 10, {5}), 150},
        KnownGame{"AllNineSpares", Repeat({9, 1}, 10, {9}), 190},
        KnownGame{"ElevenStrikesThenNine", Repeat({10}, 11, {9}), 299},
        KnownGame{"DutchTwoHundred", Repeat({10, 5, 5}, 5, {10}), 200},
        KnownGame{"MixedLeagueGame", {10, 7, 3, 9, 0, 10, 0, 8, 8, 2, 0, 6, 10, 10, 10, 8, 1}, 167}),
    [](const testing::TestParamInfo<KnownGame>& info) { return std::string(info.param.Name); });
