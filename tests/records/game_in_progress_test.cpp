// The saved game in progress: written and read back whole, and any damaged file moved aside so
// the menu offers nothing and the game starts as usual.
#include <gtest/gtest.h>

#include <fstream>

#include "records/game_in_progress.h"
#include "records/record_file.h"
#include "records_test_support.h"

class GameInProgressTest : public RecordsTest {
protected:
  static GameInProgress AGame() {
    GameInProgress game;
    game.Type = GameType::TenPin;
    game.Mode = GameMode::VersusAI;
    game.Difficulty = AIDifficulty::Professional;
    game.OilPatternIndex = 4;
    game.StartPlayerIndex = 1;
    game.Balls = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 4, 5, 7, 8}, {3, 6}, {}};
    game.OpponentBallMaterials = {"BallPurple", "BallGreen"};
    game.RandomState = {1, 2, 3, 0xFFFFFFFFu};
    game.SpottingState = {5, 6, 7, 8};
    game.FrameNumber = 3;
    game.Score = 29;
    return game;
  }
  void WriteText(const std::string& text) { std::ofstream(folder / GameInProgress::FileName, std::ios::binary) << text; }
};

TEST_F(GameInProgressTest, ASavedGameReadsBackWholeAndIsRemovedWhenDone) {
  EXPECT_FALSE(GameInProgress::Load(folder).has_value()) << "nothing saved, nothing offered";
  const GameInProgress game = AGame();
  ASSERT_TRUE(game.Save(folder));
  const auto loaded = GameInProgress::Load(folder);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->Encode(), game.Encode());
  EXPECT_EQ(loaded->Balls, game.Balls);
  EXPECT_EQ(loaded->RandomState, game.RandomState);
  GameInProgress::Remove(folder);
  EXPECT_FALSE(std::filesystem::exists(folder / GameInProgress::FileName));
  EXPECT_FALSE(GameInProgress::Load(folder).has_value());
}

TEST_F(GameInProgressTest, ADamagedFileIsLoggedKeptAsideAndOffersNothing) {
  const std::string good = AGame().Encode();
  auto with = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  for (const std::string& text : {std::string("{\"version\":1,"), std::string("not json"), good.substr(0, 40),
                                  with("\"mode\":\"VersusAI\"", "\"mode\":\"OnlineVersus\""),
                                  with("\"mode\":\"VersusAI\"", "\"mode\":\"DailySeries\""),
                                  with("[3,6]", "[3,12]"), with("[3,6]", "[6,6]"), with("\"frame\":3", "\"frame\":11"),
                                  with("\"start_player\":1", "\"start_player\":2"), with("[1,2,3,4294967295]", "[0,0,0,0]"),
                                  with("[1,2,3,4294967295]", "[1,2,3,4294967296]"),
                                  with("\"version\":1", "\"version\":2")}) {
    SCOPED_TRACE(text);
    std::filesystem::remove(DamagedCopyPath(folder / GameInProgress::FileName));
    WriteText(text);
    EXPECT_FALSE(GameInProgress::Load(folder).has_value());
    EXPECT_FALSE(std::filesystem::exists(folder / GameInProgress::FileName)) << "moved out of the menu's way";
    std::ifstream aside(DamagedCopyPath(folder / GameInProgress::FileName), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text) << "kept as it was";
    EXPECT_FALSE(GameInProgress::Load(folder).has_value());
  }
}
