// The figures behind the pictures of the player's bowling: the latest scores and their range,
// which tracked balls count and where they land, strike rates by entry angle, and the lane's
// carry curve read from its file.
#include <gtest/gtest.h>

#include "frontend/bowling_pictures.h"

using namespace bowling_pictures;

namespace {

services::TrackedBall Ball(float board, float angle, bool strike, bool fullRack = true, int pins = 10) {
  services::TrackedBall ball;
  ball.PinCount = pins;
  ball.FullRack = fullRack;
  ball.HitPins = true;
  ball.Strike = strike;
  ball.BoardAtPins = board;
  ball.EntryAngle = angle;
  return ball;
}

}  // namespace

TEST(BowlingPictures, TheScoreLineShowsTheLatestFiftyGamesWithTheirAverageInAReadableRange) {
  std::vector<int> history;
  for (int i = 0; i < 80; ++i) history.push_back(i < 30 ? 300 : 160 + (i % 5) * 10);
  const ScoreLine line = ScoreLineOf(history);
  ASSERT_EQ(line.Scores.size(), 50u);
  EXPECT_EQ(line.Scores.front(), history[30]) << "the oldest thirty fall off";
  EXPECT_DOUBLE_EQ(line.Average, 180.0);
  EXPECT_EQ(line.Low, 150);
  EXPECT_EQ(line.High, 250);

  const ScoreLine one = ScoreLineOf({300});
  EXPECT_EQ(one.Low, 200) << "a single perfect game still spans a hundred pins, within 0..300";
  EXPECT_EQ(one.High, 300);
  EXPECT_TRUE(ScoreLineOf({}).Scores.empty());
}

TEST(BowlingPictures, OnlyFirstBallsAtAFullTenPinRackThatMetThePinsAreCounted) {
  services::TrackedBall missed = Ball(3, 0.5f, false);
  missed.HitPins = false;
  const std::vector<services::TrackedBall> balls = {
      Ball(17.5f, 5.2f, true),  Ball(17.0f, 5.9f, false), Ball(14.0f, 0.4f, false),
      Ball(17.5f, 12.0f, true), Ball(16.0f, -2.5f, false), Ball(10, 3, false, false),  // a spare ball
      Ball(17.5f, 5.0f, true, true, 100),  // hundred-pin
      missed};
  const auto dots = PinDotsOf(balls);
  ASSERT_EQ(dots.size(), 5u);
  EXPECT_TRUE(dots[0].Strike);
  EXPECT_FLOAT_EQ(dots[0].Board, 17.5f);

  const auto bins = StrikesByEntryAngle(balls);
  ASSERT_EQ(bins.size(), static_cast<std::size_t>(AngleBins));
  EXPECT_EQ(bins[0].Balls, 1);
  EXPECT_EQ(bins[2].Balls, 1) << "a ball that crossed to the other side counts by its angle's size";
  EXPECT_EQ(bins[5].Balls, 2);
  EXPECT_EQ(bins[5].Strikes, 1);
  EXPECT_DOUBLE_EQ(bins[5].StrikePercent(), 50.0);
  EXPECT_EQ(bins[7].Strikes, 1) << "steeper than seven degrees lands in the last bin";
  EXPECT_DOUBLE_EQ(bins[3].StrikePercent(), 0.0);
}

TEST(BowlingPictures, BoardsLieAcrossTheLaneFromTheGutterOfTheBowlingHand) {
  EXPECT_NEAR(LaneFraction(1, false), 1 - 0.5f / 39, 1e-6) << "board 1 at the right gutter for a right-hander";
  EXPECT_NEAR(LaneFraction(1, true), 0.5f / 39, 1e-6);
  EXPECT_NEAR(LaneFraction(20, false), 0.5f, 1e-6) << "the head pin's board in the middle";
  EXPECT_NEAR(LaneFraction(17.5f, false) + LaneFraction(17.5f, true), 1.0f, 1e-6);
  EXPECT_GE(LaneFraction(-5, false), 0.0f);
  EXPECT_LE(LaneFraction(-5, false), 1.0f);
}

TEST(BowlingPictures, TheCarryCurveIsReadOnlyWhenEveryPointIsSound) {
  const CarryCurve curve = ParseCarryCurve(R"({"angles":[2,3,4],"strike_percent":[40,75.5,88]})");
  ASSERT_EQ(curve.Angles.size(), 3u);
  EXPECT_FLOAT_EQ(curve.StrikePercent[1], 75.5f);
  for (const char* bad : {"", "{}", R"({"angles":[2,3],"strike_percent":[40]})",
                          R"({"angles":[2],"strike_percent":[140]})", R"({"angles":["2"],"strike_percent":[40]})",
                          R"({"angles":[-1],"strike_percent":[40]})"}) {
    EXPECT_TRUE(ParseCarryCurve(bad).Angles.empty()) << bad;
  }
}

TEST(BowlingPictures, APictureFillsAgainFromItsPoolAndSaysHowToFillItWhenEmpty) {
  BowlingPicture picture("Scores", Kind::Scores, 20);
  const std::size_t objects = picture.Children().size();
  picture.ShowScores(ScoreLineOf({}));
  EXPECT_EQ(picture.TextsShown(), std::vector<std::string>{NoScoresLine});
  std::vector<int> history(200, 180);
  picture.ShowScores(ScoreLineOf(history));
  EXPECT_GT(picture.ShapesShown(), 50u) << "fifty points and their joining line";
  EXPECT_EQ(picture.Children().size(), objects) << "nothing is added to the interface on a refill";
  const auto texts = picture.TextsShown();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Average 180"), texts.end());

  BowlingPicture angles("Angles", Kind::EntryAngles, 20);
  angles.ShowEntryAngles(StrikesByEntryAngle({}), {});
  EXPECT_EQ(angles.TextsShown(), std::vector<std::string>{NoBallsLine});
}
