// The games service keeps each profile's latest tracked balls across runs, bounded, and a
// damaged file costs the statistics but never the game; the statistics split strikes from the
// rest of the balls bowled at a full rack.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/log.h"
#include "service_test_helpers.h"
#include "services/local_games_service.h"

using namespace services;

namespace {

class TrackedBallsTest : public ::testing::Test {
protected:
  std::unique_ptr<LocalGamesService> OpenSignedIn(const std::string& name = "Player") {
    auto service = std::make_unique<LocalGamesService>(ServicesConfig::BuiltIn().GamesService, databasePath, queue);
    service->SetSignInPrompt([name](const std::string&, auto done) { done(name); });
    service->Activate();
    service->SignIn(nullptr);
    queue.Pump();
    EXPECT_TRUE(service->IsSignedIn());
    return service;
  }
  std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void WriteFile(const std::string& text) { std::ofstream(storePath, std::ios::binary | std::ios::trunc) << text; }

  TempFolder folder;
  std::filesystem::path databasePath = folder.Path() / LocalGamesService::DatabaseFileName;
  std::filesystem::path storePath = folder.Path() / TrackedBallStore::FileName;
  MainThreadQueue queue;
};

TrackedBall Ball(float boardAtArrows) {
  TrackedBall ball;
  ball.HitPins = true;
  ball.BoardAtArrows = boardAtArrows;  // tells the balls apart
  return ball;
}

TEST_F(TrackedBallsTest, KeepsEachProfilesLatest200AcrossRestarts) {
  const int added = static_cast<int>(TrackedBallStore::MaxBallsPerPlayer) + 7;
  {
    auto service = OpenSignedIn();
    for (int i = 0; i < added; ++i) service->AddTrackedBall(Ball(static_cast<float>(i)));
    service->WaitForPendingWrites();
  }
  {
    auto other = OpenSignedIn("Another");
    EXPECT_TRUE(other->TrackedBalls().empty()) << "another profile has balls of its own";
    other->AddTrackedBall(Ball(99));
    other->WaitForPendingWrites();
  }
  auto service = OpenSignedIn();
  const std::vector<TrackedBall> balls = service->TrackedBalls();
  ASSERT_EQ(balls.size(), TrackedBallStore::MaxBallsPerPlayer);
  EXPECT_EQ(balls.front().BoardAtArrows, 7.0f) << "the oldest seven were dropped";
  EXPECT_EQ(balls.back().BoardAtArrows, static_cast<float>(added - 1));
}

TEST_F(TrackedBallsTest, ADamagedFileIsLoggedKeptAsACopyAndStartedAfresh) {
  const std::string good = R"({"version":1,"players":{"Player":[{"pins":10,"full_rack":true,"strike":true,)"
                           R"("hit_pins":true,"left_handed":false,"speed_release":8,"speed_at_pins":7,)"
                           R"("board_at_arrows":15,"breakpoint_ft":40,"breakpoint_board":8,"entry_angle":5,)"
                           R"("board_at_pins":17.5}]}})";
  struct Case {
    const char* Name;
    std::string Text;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"not JSON", "\x01\x02 tracked"},
      {"a newer version", R"({"version":2,"players":{}})"},
      {"a figure that is text", [&] {
         std::string t = good;
         t.replace(t.find("17.5"), 4, "\"x\"");
         return t;
       }()},
      {"a ball without its angle", [&] {
         std::string t = good;
         t.replace(t.find("\"entry_angle\":5,"), 16, "");
         return t;
       }()},
      {"a rack of 11 pins", [&] {
         std::string t = good;
         t.replace(t.find("\"pins\":10"), 9, "\"pins\":11");
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(TrackedBallStore::DamagedCopyPath(storePath));
    WriteFile(c.Text);
    engine::LogCapture log;
    auto service = OpenSignedIn();
    EXPECT_TRUE(log.Contains("are damaged")) << "the damage is named in the log";
    EXPECT_TRUE(service->TrackedBalls().empty());
    service->AddTrackedBall(Ball(3));
    service->WaitForPendingWrites();
    EXPECT_EQ(FileText(TrackedBallStore::DamagedCopyPath(storePath)), c.Text) << "the damaged file is kept";
    service.reset();
    EXPECT_EQ(OpenSignedIn()->TrackedBalls().size(), 1u) << "the new file is sound";
  }
  // The sound file of the same shape loads.
  WriteFile(good);
  auto service = OpenSignedIn();
  ASSERT_EQ(service->TrackedBalls().size(), 1u);
  EXPECT_EQ(service->TrackedBalls()[0].BoardAtPins, 17.5f);
}

TEST(TrackedBallSummary, StrikesApartFromTheOtherFullRackBallsThatMetThePins) {
  auto ball = [](bool strike, float angle, float board, float speed) {
    TrackedBall b;
    b.HitPins = true;
    b.Strike = strike;
    b.EntryAngle = angle;
    b.BoardAtPins = board;
    b.SpeedRelease = speed;
    return b;
  };
  std::vector<TrackedBall> balls = {ball(true, 6, 17.5f, 8), ball(true, 4, 16.5f, 9), ball(false, 2, 12, 7),
                                    ball(false, 3, 20, 8), ball(false, 1, 14, 9)};
  TrackedBall spare = ball(false, 0.5f, 5, 7);  // a spare ball aims elsewhere
  spare.FullRack = false;
  TrackedBall gutter = ball(false, 0, -1, 7);
  gutter.HitPins = false;
  TrackedBall hundred = ball(true, 9, 30, 9);
  hundred.PinCount = 100;
  balls.insert(balls.end(), {spare, gutter, hundred});

  const TrackedBallSummary s = SummarizeTrackedBalls(balls, 10);
  EXPECT_EQ(s.Strikes.Count, 2);
  EXPECT_FLOAT_EQ(s.Strikes.EntryAngle, 5);
  EXPECT_FLOAT_EQ(s.Strikes.BoardAtPins, 17);
  EXPECT_FLOAT_EQ(s.Strikes.SpeedRelease, 8.5f);
  EXPECT_EQ(s.NonStrikes.Count, 3);
  EXPECT_FLOAT_EQ(s.NonStrikes.EntryAngle, 2);
  EXPECT_FLOAT_EQ(s.NonStrikes.BoardAtPins, 15.333333f);
  EXPECT_FLOAT_EQ(s.NonStrikes.SpeedRelease, 8);
  EXPECT_EQ(SummarizeTrackedBalls(balls, 100).Strikes.Count, 1);
  EXPECT_EQ(SummarizeTrackedBalls({}, 10).NonStrikes.Count, 0);
}

}  // namespace
