// Whole games on the real lane, the human's balls bowled by the autoplay bot through the touch
// path, as the headless runner plays them.
#include <nlohmann/json.hpp>

#include "bowling_scene_fixture.h"
#include "engine/random.h"
#include "marks_scoring.h"
#include "records/daily_series_status.h"
#include "records/game_statistic.h"

namespace {

class WholeGameTest : public BowlingSceneTest {
protected:
  // Plays one game to its summary, counting the frames spent in each state on the way.
  nlohmann::json PlayToSummary(const std::function<void(GameManager&)>& start, bool replays = true,
                               double maxSeconds = 1500) {
    const std::size_t before = summaries.size();
    Start(start, replays, /*autoplay=*/true);
    bool finished = RunUntil(
        [&] {
          if (Manager().ActiveSceneManager != nullptr) {
            ++framesIn[static_cast<int>(Controller().State())];
          }
          return summaries.size() > before;
        },
        maxSeconds);
    EXPECT_TRUE(finished) << "the game did not end";
    if (!finished) return nlohmann::json::object();
    return nlohmann::json::parse(summaries.back());
  }

  // The frame marks score to the total shown, within the rack's perfect game.
  static void ExpectConsistent(const nlohmann::json& player, int pinCount) {
    std::vector<std::string> frames = player.at("frames").get<std::vector<std::string>>();
    std::optional<int> fromMarks = TotalFromMarks(frames, pinCount);
    ASSERT_TRUE(fromMarks.has_value()) << player.dump();
    EXPECT_EQ(*fromMarks, player.at("total").get<int>()) << player.dump();
    EXPECT_GE(*fromMarks, 0);
    EXPECT_LE(*fromMarks, 30 * pinCount);
  }

  int framesIn[5] = {0, 0, 0, 0, 0};
};

TEST_F(WholeGameTest, TenPinSinglePlayerGamesFinishWithConsistentTotalsAndSavedRecords) {
  int best = 0, perfect = 0;
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    Manager();
    engine::Random::Shared().Seed(seed);
    nlohmann::json summary = PlayToSummary([](GameManager& gm) { gm.StartTenPinSinglePlayerGame(); });
    ASSERT_TRUE(summary.contains("players")) << "seed " << seed;
    EXPECT_EQ(summary["mode"], "SinglePlayer");
    EXPECT_EQ(summary["oil_pattern"], "House");
    ASSERT_EQ(summary["players"].size(), 1u);
    EXPECT_EQ(summary["players"][0]["type"], "Human");
    ExpectConsistent(summary["players"][0], 10);
    const int total = summary["players"][0]["total"].get<int>();
    best = std::max(best, total);
    perfect += total == 300 ? 1 : 0;
    // The next game starts as the runner starts it: the scene is loaded afresh.
    RunFrames(2);
  }
  // Every shot was replayed: the controller spent time in the replay state.
  EXPECT_GT(framesIn[static_cast<int>(GamePlaySceneManagerState::Replay)], 0);

  GameStatistic saved(dir);
  EXPECT_FALSE(saved.LoadFailed());
  EXPECT_EQ(saved.TenPinGameAllTimeBestScore, best);
  EXPECT_EQ(saved.TenPinGamePerfectGameCount, perfect);
  EXPECT_EQ(saved.TenPinGameTodaysBestScoreDate, Today);
  // Nobody signed in: the games service heard nothing.
  EXPECT_TRUE(games->Calls.empty());
  // The bot's strokes never touched a button: the replay switch is as it was, and unsaved.
  EXPECT_TRUE(Manager().PlayerSetting().IsReplayEnabled);
  EXPECT_FALSE(std::filesystem::exists(dir / PlayerSetting::FileName));
}

TEST_F(WholeGameTest, HundredPinGameFinishesWithConsistentTotal) {
  Manager();
  engine::Random::Shared().Seed(7);
  // Without replays: a hundred pins are slow to simulate, and replays are shown by the ten-pin games.
  nlohmann::json summary = PlayToSummary([](GameManager& gm) { gm.StartHundredPinSinglePlayerGame(); }, false);
  ASSERT_TRUE(summary.contains("players"));
  ExpectConsistent(summary["players"][0], 100);
  GameStatistic saved(dir);
  EXPECT_EQ(saved.HundredPinGameAllTimeBestScore, summary["players"][0]["total"].get<int>());
  EXPECT_EQ(saved.TenPinGameAllTimeBestScore, 0);
}

TEST_F(WholeGameTest, DailySeriesOfThreeGamesFinishesTheSeriesWithTheirSum) {
  Manager();
  engine::Random::Shared().Seed(11);
  int sum = 0;
  std::vector<int> scores;
  for (int game = 0; game < 3; ++game) {
    nlohmann::json summary = PlayToSummary([](GameManager& gm) { gm.StartTenPinDailySeriesGame(); });
    ASSERT_TRUE(summary.contains("players"));
    EXPECT_EQ(summary["mode"], "DailySeries");
    scores.push_back(summary["players"][0]["total"].get<int>());
    sum += scores.back();
    RunFrames(2);
  }
  TenPinGameDailySeriesStatus series(dir);
  EXPECT_TRUE(series.IsFinished);
  EXPECT_FALSE(series.IsMatchInProgress);
  EXPECT_EQ(series.GameIndex, 2);
  EXPECT_EQ(series.GameScores[0], scores[0]);
  EXPECT_EQ(series.GameScores[1], scores[1]);
  EXPECT_EQ(series.GameScores[2], scores[2]);
  GameStatistic saved(dir);
  EXPECT_EQ(saved.TenPinGameDailySeriesTodaysScore, sum);
  EXPECT_EQ(saved.TenPinGameDailySeriesAllTimeBestScore, sum);
  EXPECT_EQ(saved.TenPinGameDailySeriesTodaysScoreDate, Today);
}

}  // namespace
