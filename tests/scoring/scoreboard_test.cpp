#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_widget.h"
#include "engine/ui/widget.h"
#include "scoring/scoreboard.h"
#include "scoring_test_helpers.h"

using namespace engine;

namespace {
// A ten-pin rack whose split test calls a leave of exactly the 7 and 10 pins a split.
bool LeavesSevenTen(const std::vector<int>& fallen) {
  if (fallen.size() != 8) return false;
  for (int pin : fallen) {
    if (pin == 6 || pin == 9) return false;
  }
  return true;
}
const std::vector<int> SevenTenLeave = {0, 1, 2, 3, 4, 5, 7, 8};

// A board laid out like the game's: a row of frame boxes, each with a marks text and a total
// text, and split circles as children of the marks texts, anchored at the text's pivot.
class ScoreboardTest : public testing::Test {
protected:
  void SetUp() override { Input::SetScreenSize(1080, 1920); }

  ScopedTouchInput touchInput;

  void Build(bool withCircles) {
    for (int i = 0; i < Scoreboard::FrameCount; ++i) {
      auto& marks = canvas.AddChild<TextWidget>("Marks" + std::to_string(i + 1));
      marks.Place({0, 0}, {50.0f + 100 * i, 100}, {i == 9 ? 140.0f : 90.0f, 40});
      marks.FontSize = 30;
      auto& total = canvas.AddChild<TextWidget>("Total" + std::to_string(i + 1));
      total.Place({0, 0}, {50.0f + 100 * i, 150}, {90, 40});
      board.ShotScoresTexts.push_back(&marks);
      board.FrameScoreTexts.push_back(&total);
    }
    if (!withCircles) return;
    for (int c = 0; c < Scoreboard::SplitCircleCount; ++c) {
      TextWidget* owner = board.ShotScoresTexts[c < 9 ? c : 9];
      auto& circle = owner->AddChild<ImageWidget>("Circle" + std::to_string(c));
      circle.AnchorMin = circle.AnchorMax = owner->Pivot;  // measured from the text's pivot
      circle.Pivot = {0.5f, 0.5f};
      circle.AnchoredPosition = {0, -3};
      circle.SizeDelta = {36, 36};
      board.SplitCircles.push_back(&circle);
    }
  }

  std::string Marks(int frame) const { return board.ShotScoresTexts[frame]->Text; }
  std::string Total(int frame) const { return board.FrameScoreTexts[frame]->Text; }
  Widget& Circle(int index) const { return *board.SplitCircles[index]; }

  // The x a circle should take over a character of a marks text: its glyph's top edge centre.
  static float GlyphCentreX(const TextWidget& text, int character) {
    const auto& v = text.Layout().Vertices;
    return (v[character * 4].Position.x + v[character * 4 + 1].Position.x) * 0.5f / text.PixelsPerUnit();
  }
  // Where the glyph and the circle are on the screen, in pixels.
  static float GlyphScreenX(const TextWidget& text, int character) {
    const auto& v = text.Layout().Vertices;
    return text.PivotScreenPosition().x + (v[character * 4].Position.x + v[character * 4 + 1].Position.x) * 0.5f;
  }
  static float CircleScreenX(const Widget& circle) { return circle.ScreenRect().Center().x; }

  void Play(PlayersManager& manager, std::initializer_list<std::vector<int>> balls) {
    for (const auto& fallen : balls) {
      manager.InsertScore(fallen);
      board.UpdateTexts(manager.Players()[0]);
    }
  }

  Canvas canvas;
  Scoreboard board;
};
}  // namespace

TEST_F(ScoreboardTest, StrikeShowsAloneUntilItsBonusBallsAreIn) {
  Build(true);
  board.ResetTexts();
  TestRack rack;
  PlayersManager manager(rack, PlayersSession{});
  Play(manager, {PinRange(0, 10)});
  EXPECT_EQ(Marks(0), "X");
  EXPECT_EQ(Total(0), "");
  Play(manager, {PinRange(0, 3)});
  EXPECT_EQ(Marks(1), "3");
  EXPECT_EQ(Total(0), "");
  Play(manager, {PinRange(3, 4)});
  EXPECT_EQ(Marks(1), "3 4");
  EXPECT_EQ(Total(0), "17");
  EXPECT_EQ(Total(1), "24");
  EXPECT_EQ(Marks(2), "");
  for (int c = 0; c < Scoreboard::SplitCircleCount; ++c) EXPECT_FALSE(Circle(c).IsActiveSelf());
}

TEST_F(ScoreboardTest, WholeGameMarksAndRunningTotals) {
  Build(true);
  board.ResetTexts();
  TestRack rack;
  PlayersManager manager(rack, PlayersSession{});
  for (int count : {10, 7, 3, 9, 0, 10, 0, 8, 8, 2, 0, 6, 10, 10, 10, 8}) {
    ASSERT_EQ(BowlPinCount(manager, count), "");
    board.UpdateTexts(manager.Players()[0]);
  }
  EXPECT_EQ(Marks(9), "X 8");
  EXPECT_EQ(Total(8), "148");
  EXPECT_EQ(Total(9), "");  // the final frame shows its total only when the game has ended
  ASSERT_EQ(BowlPinCount(manager, 1), "");
  board.UpdateTexts(manager.Players()[0]);
  const std::vector<std::string> marks = {"X", "7 /", "9 -", "X", "- 8", "8 /", "- 6", "X", "X", "X 8 1"};
  const std::vector<std::string> totals = {"20", "39", "48", "66", "74", "84", "90", "120", "148", "167"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Marks(i), marks[i]) << "frame " << i + 1;
    EXPECT_EQ(Total(i), totals[i]) << "frame " << i + 1;
  }
}

TEST_F(ScoreboardTest, FinalFrameMarks) {
  struct Case {
    std::vector<int> Balls;
    const char* Marks;
  };
  for (const Case& c : {Case{{10, 10, 10}, "X X X"}, Case{{10, 7, 3}, "X 7 /"}, Case{{7, 3, 10}, "7 / X"},
                        Case{{8, 1}, "8 1"}, Case{{0, 10, 0}, "- / -"}}) {
    TestRack rack;
    PlayersManager manager(rack, PlayersSession{});
    for (int i = 0; i < 9; ++i) Bowl(manager, {0, 0});
    for (int ball : c.Balls) ASSERT_EQ(BowlPinCount(manager, ball), "");
    EXPECT_EQ(Scoreboard::ShotMarks(manager.Players()[0].Frames()[9]), c.Marks);
  }
}

TEST_F(ScoreboardTest, SplitCircleSitsOverTheCountAndStaysAfterTheConversion) {
  Input::SetScreenSize(2160, 3840);  // two pixels per unit: the circle is placed in units
  Build(true);
  board.ResetTexts();
  TestRack rack(10, LeavesSevenTen);
  PlayersManager manager(rack, PlayersSession{});
  Play(manager, {PinRange(0, 9), PinRange(9, 1)});  // a 9 and a spare: no split
  Play(manager, {SevenTenLeave});
  EXPECT_EQ(Marks(1), "8");
  EXPECT_FALSE(Circle(0).IsActiveSelf());
  ASSERT_TRUE(Circle(1).IsActiveSelf());
  const TextWidget& marks = *board.ShotScoresTexts[1];
  EXPECT_FLOAT_EQ(Circle(1).AnchoredPosition.x, GlyphCentreX(marks, 0));
  EXPECT_NEAR(CircleScreenX(Circle(1)), GlyphScreenX(marks, 0), 0.01f);
  EXPECT_NEAR(CircleScreenX(Circle(1)), marks.ScreenRect().Center().x, 6.0f);  // a lone mark is centred
  EXPECT_EQ(Circle(1).AnchoredPosition.y, -3.0f);

  Play(manager, {{6, 9}});
  EXPECT_EQ(Marks(1), "8 /");
  EXPECT_TRUE(Circle(1).IsActiveSelf());
  // The mark moved left when the slash joined it, and the circle followed it.
  EXPECT_NEAR(CircleScreenX(Circle(1)), GlyphScreenX(marks, 0), 0.01f);
  EXPECT_LT(CircleScreenX(Circle(1)), marks.ScreenRect().Center().x - 10);
}

TEST_F(ScoreboardTest, SplitOnTheFinalFramesSecondBallUsesCircleTen) {
  Build(true);
  board.ResetTexts();
  TestRack rack(10, LeavesSevenTen);
  PlayersManager manager(rack, PlayersSession{});
  for (int i = 0; i < 9; ++i) Play(manager, {{}, {}});
  Play(manager, {PinRange(0, 10), SevenTenLeave});
  EXPECT_EQ(Marks(9), "X 8");
  EXPECT_FALSE(Circle(9).IsActiveSelf());
  ASSERT_TRUE(Circle(10).IsActiveSelf());
  EXPECT_FALSE(Circle(11).IsActiveSelf());
  const TextWidget& finalMarks = *board.ShotScoresTexts[9];
  EXPECT_FLOAT_EQ(Circle(10).AnchoredPosition.x, GlyphCentreX(finalMarks, 2));
  EXPECT_NEAR(CircleScreenX(Circle(10)), GlyphScreenX(finalMarks, 2), 0.01f);
  EXPECT_GT(CircleScreenX(Circle(10)), GlyphScreenX(finalMarks, 0) + 10);

  Play(manager, {{6, 9}});  // converted: the third ball is a spare
  EXPECT_EQ(Marks(9), "X 8 /");
  EXPECT_TRUE(Circle(10).IsActiveSelf());
  EXPECT_FALSE(Circle(11).IsActiveSelf());
  EXPECT_EQ(Total(9), "20");

  board.ResetTexts();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Marks(i), "");
    EXPECT_EQ(Total(i), "");
  }
  for (int c = 0; c < Scoreboard::SplitCircleCount; ++c) EXPECT_FALSE(Circle(c).IsActiveSelf());
}

TEST_F(ScoreboardTest, CircleStaysPutWhenTheTextCannotBeLaidOut) {
  Build(true);
  board.ResetTexts();
  board.ShotScoresTexts[0]->FontName = "fonts/Missing.ttf";
  Circle(0).AnchoredPosition.x = 12;
  TestRack rack(10, LeavesSevenTen);
  PlayersManager manager(rack, PlayersSession{});
  Play(manager, {SevenTenLeave});
  EXPECT_TRUE(Circle(0).IsActiveSelf());
  EXPECT_EQ(Circle(0).AnchoredPosition.x, 12.0f);
  EXPECT_EQ(Marks(0), "8");
}

TEST_F(ScoreboardTest, HundredPinBoardWithoutCircles) {
  Build(false);
  board.ResetTexts();
  TestRack rack(100, [](const std::vector<int>&) { return true; });
  PlayersManager manager(rack, PlayersSession{});
  Play(manager, {PinRange(0, 63), PinRange(63, 37), PinRange(0, 45), PinRange(45, 12)});
  EXPECT_EQ(Marks(0), "63 /");
  EXPECT_EQ(Marks(1), "45 12");
  EXPECT_EQ(Total(0), "145");
  EXPECT_EQ(Total(1), "202");
}

TEST_F(ScoreboardTest, FirstActivationClearsTheAuthoredTexts) {
  Build(true);
  for (auto* text : board.ShotScoresTexts) text->Text = "X X X";
  Circle(3).SetActive(true);
  board.OnFrame(0.016f);
  EXPECT_EQ(Marks(0), "");
  EXPECT_FALSE(Circle(3).IsActiveSelf());

  // Only the first time: later frames leave the texts alone.
  board.ShotScoresTexts[0]->Text = "7";
  board.OnFrame(0.016f);
  EXPECT_EQ(Marks(0), "7");
}
