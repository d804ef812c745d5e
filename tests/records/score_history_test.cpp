// The score history keeps the latest ten-pin totals across runs, never more than its cap, and a
// damaged file is kept aside while every readable score survives.
#include <gtest/gtest.h>

#include <fstream>

#include "records/score_history.h"
#include "records_test_support.h"

class ScoreHistoryTest : public RecordsTest {
protected:
  void WriteText(const std::string& text) {
    std::ofstream(folder / ScoreHistory::FileName, std::ios::binary) << text;
  }
};

TEST_F(ScoreHistoryTest, KeepsTheLatestScoresAcrossRunsUpToItsCap) {
  ScoreHistory history(folder);
  EXPECT_EQ(history.Load(), LoadOutcome::Absent);
  for (int i = 0; i < static_cast<int>(ScoreHistory::MaxScores) + 7; ++i) history.Add(i % 301);
  history.Add(-1);   // no score: skipped
  history.Add(301);
  ASSERT_TRUE(history.Save());

  ScoreHistory again(folder);
  EXPECT_EQ(again.Load(), LoadOutcome::Loaded);
  ASSERT_EQ(again.Scores().size(), ScoreHistory::MaxScores);
  EXPECT_EQ(again.Scores().front(), 7) << "the oldest went first";
  EXPECT_EQ(again.Scores().back(), static_cast<int>(ScoreHistory::MaxScores) + 6);
  EXPECT_FALSE(std::filesystem::exists(DamagedCopyPath(again.Path())));
}

TEST_F(ScoreHistoryTest, ADamagedFileKeepsWhatCanBeReadAndIsCopiedAsideBeforeTheNextSave) {
  struct Case {
    const char* Text;
    std::vector<int> Kept;
  };
  for (const Case& c : {Case{"{\"version\":1,\"ten_pin_scores\":[180,\"x\",400,-3,212]}", {180, 212}},
                        Case{"{\"version\":1,\"ten_pin_scores\":[180,2", {}},
                        Case{"{\"version\":9,\"ten_pin_scores\":[180]}", {}},
                        Case{"[1,2,3]", {}},
                        Case{"", {}}}) {
    SCOPED_TRACE(c.Text);
    std::filesystem::remove(DamagedCopyPath(folder / ScoreHistory::FileName));
    WriteText(c.Text);
    ScoreHistory history(folder);
    EXPECT_EQ(history.Load(), LoadOutcome::ReadFailed);
    EXPECT_EQ(history.Scores(), c.Kept);
    history.Add(150);
    ASSERT_TRUE(history.Save());
    std::ifstream aside(DamagedCopyPath(history.Path()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.Text) << "the damaged file is kept as it was";
    ScoreHistory reread(folder);
    EXPECT_EQ(reread.Load(), LoadOutcome::Loaded);
    EXPECT_EQ(reread.Scores().back(), 150);
  }
}
