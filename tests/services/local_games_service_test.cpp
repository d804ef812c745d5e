#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "engine/storage.h"
#include "service_test_helpers.h"
#include "services/local_games_service.h"

using namespace services;

namespace {

const std::string SqlAchievementId = "x'); DROP TABLE achievements;--";
const std::string SqlLeaderboardId = "1; DELETE FROM scores";
const std::string SqlPlayerName = "Robert'); DROP TABLE profile;--";

// The shipped catalogue plus an achievement and a leaderboard whose ids look like SQL.
GamesServiceConfig TestConfig() {
  GamesServiceConfig config = ServicesConfig::BuiltIn().GamesService;
  config.Achievements.push_back({"achievement_sql", SqlAchievementId, 0});
  config.Leaderboards.push_back({"leaderboard_sql", SqlLeaderboardId});
  return config;
}

const std::string& IdOf(const GamesServiceConfig& config, const std::string& key) {
  return *config.IdOfKey(key);
}

AchievementState Achievement(const std::vector<AchievementState>& list,
                              const std::string& key) {
  for (const auto& a : list) {
    if (a.Key == key) return a;
  }
  throw std::runtime_error("no achievement " + key);
}

LeaderboardState Leaderboard(const std::vector<LeaderboardState>& list,
                              const std::string& key) {
  for (const auto& l : list) {
    if (l.Key == key) return l;
  }
  throw std::runtime_error("no leaderboard " + key);
}

// Counts rows straight from the file, past the service.
int CountRows(const std::filesystem::path& path, const std::string& table) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  std::string sql = "SELECT COUNT(*) FROM " + table;
  int count = -1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    count = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return count;
}

class LocalGamesServiceTest : public ::testing::Test {
protected:
  std::unique_ptr<LocalGamesService> Open() {
    auto service = std::make_unique<LocalGamesService>(config, databasePath, queue);
    service->Activate();
    return service;
  }
  void SignIn(LocalGamesService& service) {
    SignInStatus status = SignInStatus::Failed;
    service.SignIn([&](SignInStatus s) { status = s; });
    queue.Pump();
    ASSERT_EQ(status, SignInStatus::Success);
  }

  TempFolder folder;
  std::filesystem::path databasePath = folder.Path() / LocalGamesService::DatabaseFileName;
  GamesServiceConfig config = TestConfig();
  MainThreadQueue queue;
};

TEST_F(LocalGamesServiceTest, ProgressAndScoresSurviveReopening) {
  {
    auto service = Open();
    EXPECT_TRUE(service->IsUsingDatabase());
    EXPECT_FALSE(service->IsSignedIn());
    SignIn(*service);
    EXPECT_EQ(service->SignedInPlayerName(), "Player");
    service->UnlockAchievement(IdOf(config, "achievement_strike"));
    service->IncrementAchievement(IdOf(config, "achievement_split_conversion_expert"), 1, nullptr);
    service->IncrementAchievement(IdOf(config, "achievement_split_conversion_expert"), 1, nullptr);
    service->IncrementAchievement(IdOf(config, "achievement_bowling_for_fun"), 10, nullptr);
    for (int score : {150, 200, 180}) {
      service->ReportScore(score, IdOf(config, "leaderboard_best_score"), nullptr);
    }
    service->WaitForPendingWrites();
  }
  auto service = Open();
  EXPECT_FALSE(service->IsSignedIn());
  SignIn(*service);
  auto achievements = service->Achievements();
  ASSERT_EQ(achievements.size(), config.Achievements.size());
  EXPECT_TRUE(Achievement(achievements, "achievement_strike").IsUnlocked);
  EXPECT_FALSE(Achievement(achievements, "achievement_double").IsUnlocked);
  const auto& expert = Achievement(achievements, "achievement_split_conversion_expert");
  EXPECT_FALSE(expert.IsUnlocked);
  EXPECT_EQ(expert.CurrentSteps, 2);
  EXPECT_EQ(expert.TotalSteps, 25);
  const auto& fun = Achievement(achievements, "achievement_bowling_for_fun");
  EXPECT_TRUE(fun.IsUnlocked);
  EXPECT_EQ(fun.CurrentSteps, 10);

  auto boards = service->Leaderboards();
  const auto& best = Leaderboard(boards, "leaderboard_best_score");
  EXPECT_EQ(best.BestScore, 200);
  ASSERT_EQ(best.TopScores.size(), 3u);
  EXPECT_EQ(best.TopScores[0].Score, 200);
  EXPECT_EQ(best.TopScores[1].Score, 180);
  EXPECT_EQ(best.TopScores[2].Score, 150);
  EXPECT_FALSE(Leaderboard(boards, "leaderboard_online_versus_wins").BestScore.has_value());
}

TEST_F(LocalGamesServiceTest, SqlLookingNamesAndIdsAreStoredVerbatim) {
  {
    auto service = Open();
    service->SetSignInPrompt([](const std::string&, auto done) { done(SqlPlayerName); });
    SignIn(*service);
    service->UnlockAchievement(SqlAchievementId);
    service->ReportScore(42, SqlLeaderboardId, nullptr);
    service->WaitForPendingWrites();
  }
  EXPECT_EQ(CountRows(databasePath, "profile"), 1);
  EXPECT_EQ(CountRows(databasePath, "achievements"), 1);
  EXPECT_EQ(CountRows(databasePath, "scores"), 1);

  auto service = Open();
  std::string offered;
  service->SetSignInPrompt([&](const std::string& name, auto done) {
    offered = name;
    done(name);
  });
  SignIn(*service);
  EXPECT_EQ(offered, SqlPlayerName);
  EXPECT_EQ(service->SignedInPlayerName(), SqlPlayerName);
  EXPECT_TRUE(Achievement(service->Achievements(), "achievement_sql").IsUnlocked);
  EXPECT_EQ(Leaderboard(service->Leaderboards(), "leaderboard_sql").BestScore, 42);
}

TEST_F(LocalGamesServiceTest, NothingIsRecordedWhileSignedOut) {
  {
    auto service = Open();
    std::vector<bool> results;
    service->UnlockAchievement(IdOf(config, "achievement_strike"));
    service->IncrementAchievement(IdOf(config, "achievement_rollvane"), 1,
                                  [&](bool ok) { results.push_back(ok); });
    service->ReportScore(300, IdOf(config, "leaderboard_best_score"),
                         [&](bool ok) { results.push_back(ok); });
    service->WaitForPendingWrites();
    queue.Pump();
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(service->SignedInPlayerName(), "");
  }
  EXPECT_EQ(CountRows(databasePath, "achievements"), 0);
  EXPECT_EQ(CountRows(databasePath, "scores"), 0);
  auto service = Open();
  SignIn(*service);
  for (const auto& a : service->Achievements()) {
    EXPECT_FALSE(a.IsUnlocked) << a.Key;
    EXPECT_EQ(a.CurrentSteps, 0) << a.Key;
  }
}

TEST_F(LocalGamesServiceTest, CallbacksRunOnThePumpingThread) {
  auto service = Open();
  std::vector<std::thread::id> threads;
  auto record = [&](auto) { threads.push_back(std::this_thread::get_id()); };
  service->SignIn(record);
  queue.Pump();  // sign in first so the calls below are made
  threads.clear();
  service->IncrementAchievement(IdOf(config, "achievement_rollvane"), 1, record);
  service->ReportScore(7, IdOf(config, "leaderboard_online_versus_wins"), record);
  service->WaitForPendingWrites();
  EXPECT_TRUE(threads.empty()) << "a callback ran before the pump";

  std::thread::id pumpingThread;
  std::thread pumper([&] {
    pumpingThread = std::this_thread::get_id();
    queue.Pump();
  });
  pumper.join();
  ASSERT_EQ(threads.size(), 2u);
  EXPECT_EQ(threads[0], pumpingThread);
  EXPECT_EQ(threads[1], pumpingThread);
}

struct UnusableFile {
  const char* Name;
  std::function<void(const std::filesystem::path&)> Make;
};

class UnusableDatabaseTest : public LocalGamesServiceTest,
                             public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableDatabaseTest, FallsBackToMemoryWithOneLogLine) {
  GetParam().Make(databasePath);
  auto before = engine::Storage::ReadFile(databasePath);
  engine::LogCapture log;
  auto service = Open();
  int errors = 0;
  for (const auto& line : log.Lines()) {
    errors += line.Level == engine::LogLevel::Error;
  }
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(log.Contains(databasePath.string()));
  EXPECT_FALSE(service->IsUsingDatabase());

  SignIn(*service);
  service->UnlockAchievement(IdOf(config, "achievement_turkey"));
  bool reported = false;
  service->ReportScore(99, IdOf(config, "leaderboard_best_score"), [&](bool ok) { reported = ok; });
  queue.Pump();
  EXPECT_TRUE(reported);
  EXPECT_TRUE(Achievement(service->Achievements(), "achievement_turkey").IsUnlocked);
  EXPECT_EQ(Leaderboard(service->Leaderboards(), "leaderboard_best_score").BestScore, 99);
  service.reset();
  EXPECT_EQ(engine::Storage::ReadFile(databasePath), before) << "the unusable file was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnusableDatabaseTest,
    ::testing::Values(
        UnusableFile{"Garbage",
                     [](const std::filesystem::path& path) {
                       std::ofstream(path, std::ios::binary) << std::string(4096, '\x5a');
                     }},
        UnusableFile{"NewerFormat",
                     [](const std::filesystem::path& path) {
                       sqlite3* db = nullptr;
                       sqlite3_open(path.c_str(), &db);
                       sqlite3_exec(db, "CREATE TABLE t(x); PRAGMA user_version = 99;", nullptr,
                                    nullptr, nullptr);
                       sqlite3_close(db);
                     }},
        // Another program's file with a table of the same name: refusing it must not leave the
        // schema mark or new tables behind.
        UnusableFile{"ForeignScoresTable",
                     [](const std::filesystem::path& path) {
                       sqlite3* db = nullptr;
                       sqlite3_open(path.c_str(), &db);
                       sqlite3_exec(db, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);",
                                    nullptr, nullptr, nullptr);
                       sqlite3_close(db);
                     }},
        UnusableFile{"FolderInTheWay",
                     [](const std::filesystem::path& path) {
                       std::filesystem::create_directory(path);
                     }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LocalGamesServiceTest, IncrementsAreCheckedAndClamped) {
  auto service = Open();
  SignIn(*service);
  const std::string& rollvane = IdOf(config, "achievement_rollvane");  // 500 steps
  struct Case {
    std::string Id;
    int Steps;
    bool Success;
    int StepsAfter;
    bool UnlockedAfter;
  } cases[] = {
      {rollvane, 0, false, 0, false},                          // steps must be positive
      {rollvane, -3, false, 0, false},
      {IdOf(config, "achievement_strike"), 1, false, 0, false},  // not a stepped achievement
      {"CgkIunknownidEAIQzz", 1, false, 0, false},
      {rollvane, 499, true, 499, false},
      {rollvane, INT_MAX, true, 500, true},  // no overflow past the goal
      {rollvane, 1, true, 500, true},        // already unlocked: stays
  };
  for (const auto& c : cases) {
    bool result = !c.Success;
    service->IncrementAchievement(c.Id, c.Steps, [&](bool ok) { result = ok; });
    service->WaitForPendingWrites();
    queue.Pump();
    EXPECT_EQ(result, c.Success) << c.Id << " by " << c.Steps;
    const auto& state = Achievement(service->Achievements(), "achievement_rollvane");
    EXPECT_EQ(state.CurrentSteps, c.StepsAfter) << c.Id << " by " << c.Steps;
    EXPECT_EQ(state.IsUnlocked, c.UnlockedAfter) << c.Id << " by " << c.Steps;
  }
}

TEST_F(LocalGamesServiceTest, SignInPromptAnswers) {
  auto service = Open();
  std::function<void(std::optional<std::string>)> answer;
  service->SetSignInPrompt([&](const std::string&, auto done) { answer = done; });

  // Two callers while one prompt is open both hear its answer.
  std::vector<SignInStatus> statuses;
  service->SignIn([&](SignInStatus s) { statuses.push_back(s); });
  service->SignIn([&](SignInStatus s) { statuses.push_back(s); });
  answer(std::nullopt);
  queue.Pump();
  EXPECT_EQ(statuses, (std::vector<SignInStatus>{SignInStatus::Canceled, SignInStatus::Canceled}));
  EXPECT_FALSE(service->IsSignedIn());

  for (const std::string& bad : {std::string("   "), std::string("Ann\nBob"), std::string(65, 'a')}) {
    statuses.clear();
    service->SignIn([&](SignInStatus s) { statuses.push_back(s); });
    answer(bad);
    queue.Pump();
    EXPECT_EQ(statuses, std::vector<SignInStatus>{SignInStatus::Failed});
    EXPECT_FALSE(service->IsSignedIn());
  }

  statuses.clear();
  service->SignIn([&](SignInStatus s) { statuses.push_back(s); });
  answer("  Zoë ");
  answer("Someone else");  // a second answer is ignored
  queue.Pump();
  EXPECT_EQ(statuses, std::vector<SignInStatus>{SignInStatus::Success});
  EXPECT_EQ(service->SignedInPlayerName(), "Zoë");

  // A prompt answered after the service is gone is dropped without harm.
  auto second = std::make_unique<LocalGamesService>(config, folder.Path() / "other.sqlite", queue);
  second->SetSignInPrompt([&](const std::string&, auto done) { answer = done; });
  second->SignIn(nullptr);
  second.reset();
  answer("Late");
  EXPECT_EQ(queue.Pump(), 0);
}

// "Not Now" to the sign-in the game offers as the menu opens stops further offers, in this run and
// the next; a sign-in the player asks for (achievements, leaderboards, online) still asks, and once
// signed in the offers come back for a later signed-out start.
TEST_F(LocalGamesServiceTest, DeclinedOfferIsRememberedUntilThePlayerSignsIn) {
  int prompts = 0;
  std::function<void(std::optional<std::string>)> answer;
  auto prompt = [&](const std::string&, auto done) {
    ++prompts;
    answer = done;
  };
  std::vector<SignInStatus> statuses;
  auto record = [&](SignInStatus s) { statuses.push_back(s); };
  {
    auto service = Open();
    service->SetSignInPrompt(prompt);
    service->OfferSignIn(record);
    ASSERT_EQ(prompts, 1);
    answer(std::nullopt);
    service->OfferSignIn(record);  // the menu opened again
    queue.Pump();
    EXPECT_EQ(prompts, 1) << "the declined offer came back in the same run";
    EXPECT_EQ(statuses, (std::vector<SignInStatus>{SignInStatus::Canceled, SignInStatus::Canceled}));
    EXPECT_TRUE(service->IsSignInDeclined());
    service->WaitForPendingWrites();
  }
  {
    auto service = Open();
    service->SetSignInPrompt(prompt);
    service->OfferSignIn(nullptr);
    EXPECT_EQ(prompts, 1) << "the declined offer came back in the next run";
    // Declining a sign-in the player asked for is not remembered as a wish to be left alone,
    // and does not undo the earlier "Not Now" either.
    service->SignIn(nullptr);
    ASSERT_EQ(prompts, 2);
    answer(std::nullopt);
    EXPECT_TRUE(service->IsSignInDeclined());
    service->SignIn(nullptr);
    ASSERT_EQ(prompts, 3);
    answer("Ann");
    queue.Pump();
    EXPECT_TRUE(service->IsSignedIn());
    EXPECT_FALSE(service->IsSignInDeclined());
    service->WaitForPendingWrites();
  }
  auto service = Open();
  service->SetSignInPrompt(prompt);
  service->OfferSignIn(nullptr);
  EXPECT_EQ(prompts, 4) << "after a sign-in, a signed-out start offers sign-in again";
  answer(std::nullopt);
}

TEST_F(LocalGamesServiceTest, ProgressBelongsToTheSignedInProfile) {
  {
    auto service = Open();
    service->SetSignInPrompt([](const std::string&, auto done) { done("Ann"); });
    SignIn(*service);
    service->UnlockAchievement(IdOf(config, "achievement_strike"));
    service->WaitForPendingWrites();
  }
  auto service = Open();
  service->SetSignInPrompt([](const std::string&, auto done) { done("Bob"); });
  SignIn(*service);
  EXPECT_FALSE(Achievement(service->Achievements(), "achievement_strike").IsUnlocked);
}

}  // namespace
