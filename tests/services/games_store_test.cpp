// The games service's SQLite file under the faults a device meets: another copy of the game
// holding the lock, damaged pages, a file it must refuse, and years of reported scores.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/log.h"
#include "engine/storage.h"
#include "service_test_helpers.h"
#include "services/local_games_service.h"

using namespace services;

namespace {

// Another connection to the same file, as a second copy of the game would have.
class OtherConnection {
public:
  explicit OtherConnection(const std::filesystem::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  }
  ~OtherConnection() { sqlite3_close(db); }
  void Exec(const std::string& sql) {
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << sql << ": " << (message ? message : "");
    sqlite3_free(message);
  }
  // The scores of one profile and leaderboard read from the table itself, past every index.
  std::vector<std::int64_t> TableScores(const std::string& player, const std::string& board, int limit) {
    sqlite3_stmt* statement = nullptr;
    std::vector<std::int64_t> scores;
    if (sqlite3_prepare_v2(db,
                           "SELECT score FROM scores NOT INDEXED WHERE player = ?1 AND leaderboard_id = ?2 "
                           "ORDER BY score DESC LIMIT ?3",
                           -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, player.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(statement, 2, board.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(statement, 3, limit);
      while (sqlite3_step(statement) == SQLITE_ROW) scores.push_back(sqlite3_column_int64(statement, 0));
    }
    sqlite3_finalize(statement);
    return scores;
  }
  int Count(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return count;
  }

private:
  sqlite3* db = nullptr;
};

int ErrorLines(const engine::LogCapture& log) {
  return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                        [](const auto& line) { return line.Level == engine::LogLevel::Error; }));
}

class GamesStoreTest : public ::testing::Test {
protected:
  std::unique_ptr<LocalGamesService> Open() {
    auto service = std::make_unique<LocalGamesService>(config, databasePath, queue, limits);
    service->Activate();
    return service;
  }
  void SignIn(LocalGamesService& service, const std::string& name = "Player") {
    service.SetSignInPrompt([name](const std::string&, auto done) { done(name); });
    service.SignIn(nullptr);
    queue.Pump();
    ASSERT_EQ(service.SignedInPlayerName(), name);
  }
  const std::string& Board(const char* key) { return *config.IdOfKey(key); }
  std::vector<std::int64_t> Shown(const LocalGamesService& service, const std::string& board) {
    for (const auto& l : service.Leaderboards()) {
      if (l.Id == board) {
        std::vector<std::int64_t> scores;
        for (const auto& s : l.TopScores) scores.push_back(s.Score);
        return scores;
      }
    }
    return {};
  }

  TempFolder folder;
  std::filesystem::path databasePath = folder.Path() / LocalGamesService::DatabaseFileName;
  GamesServiceConfig config = ServicesConfig::BuiltIn().GamesService;
  GamesStoreLimits limits = [] {
    GamesStoreLimits quick;
    quick.BusyTimeoutMilliseconds = 100;
    quick.WriteAttempts = 2;
    return quick;
  }();
  MainThreadQueue queue;
};

TEST_F(GamesStoreTest, ScoresReportedWhileAnotherCopyHoldsTheLockAreAllWritten) {
  auto service = Open();
  SignIn(*service);
  service->WaitForPendingWrites();
  engine::LogCapture log;
  OtherConnection other(databasePath);
  other.Exec("BEGIN EXCLUSIVE");
  int succeeded = 0;
  for (int score = 100; score < 110; ++score) {
    service->ReportScore(score, Board("leaderboard_best_score"), [&](bool ok) { succeeded += ok; });
  }
  // The lock outlasts several busy waits of the writer.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  other.Exec("COMMIT");
  service->WaitForPendingWrites();
  queue.Pump();
  EXPECT_EQ(succeeded, 10);
  EXPECT_EQ(other.Count("SELECT COUNT(*) FROM scores"), 10);
  EXPECT_TRUE(log.Contains("is locked")) << "the wait is logged once";
  EXPECT_EQ(ErrorLines(log), 1);
}

// A second copy holds the file while this one starts: nothing is dropped. What this run scores
// and achieves waits, the file is read once it is free, and the run's progress adds to the stored.
TEST_F(GamesStoreTest, ALockHeldAtStartUpKeepsEveryScoreAndAchievementForWhenTheFileIsFree) {
  const std::string expert = Board("achievement_split_conversion_expert");
  {
    auto earlier = Open();
    SignIn(*earlier);
    earlier->ReportScore(50, Board("leaderboard_best_score"), nullptr);
    earlier->IncrementAchievement(expert, 2, nullptr);
    earlier->WaitForPendingWrites();
  }
  OtherConnection other(databasePath);
  other.Exec("BEGIN EXCLUSIVE");
  engine::LogCapture log;
  auto service = Open();
  EXPECT_TRUE(log.Contains("is locked")) << "the wait is said at start-up";
  EXPECT_TRUE(service->IsUsingDatabase());
  SignIn(*service);
  int succeeded = 0;
  for (int score = 100; score < 103; ++score) {
    service->ReportScore(score, Board("leaderboard_best_score"), [&](bool ok) { succeeded += ok; });
  }
  service->IncrementAchievement(expert, 3, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // several tries to open
  other.Exec("COMMIT");
  service->WaitForPendingWrites();
  queue.Pump();  // reads the file in and queues the summed progress
  service->WaitForPendingWrites();
  queue.Pump();
  EXPECT_EQ(succeeded, 3);
  EXPECT_EQ(other.TableScores("Player", Board("leaderboard_best_score"), 10),
            (std::vector<std::int64_t>{102, 101, 100, 50}));
  EXPECT_EQ(Shown(*service, Board("leaderboard_best_score")), (std::vector<std::int64_t>{102, 101, 100, 50}));
  EXPECT_EQ(other.Count("SELECT steps FROM achievements WHERE achievement_id = '" + expert + "'"), 5);
  EXPECT_TRUE(log.Contains("is free again"));
}

// The lock outlasts the run: the waiting changes are named as lost, and the file is untouched.
TEST_F(GamesStoreTest, ALockHeldFromStartUpToTheEndNamesTheLostChanges) {
  { auto earlier = Open(); SignIn(*earlier); earlier->WaitForPendingWrites(); }
  auto other = std::make_unique<OtherConnection>(databasePath);
  other->Exec("BEGIN EXCLUSIVE");
  engine::LogCapture log;
  auto service = Open();
  SignIn(*service);
  service->ReportScore(7, Board("leaderboard_best_score"), nullptr);
  service.reset();
  EXPECT_TRUE(log.Contains("could not be written")) << "the loss is said, not hidden";
  other->Exec("COMMIT");
  EXPECT_EQ(other->Count("SELECT COUNT(*) FROM scores"), 0);
}

TEST_F(GamesStoreTest, WritesBeyondTheQueueOrPastTheRunAreReportedAsNotWritten) {
  limits.MaxQueuedWrites = 3;
  auto service = Open();
  SignIn(*service);
  service->WaitForPendingWrites();
  engine::LogCapture log;
  auto other = std::make_unique<OtherConnection>(databasePath);
  other->Exec("BEGIN EXCLUSIVE");
  std::vector<bool> results;
  for (int score = 1; score <= 5; ++score) {
    service->ReportScore(score, Board("leaderboard_best_score"), [&](bool ok) { results.push_back(ok); });
  }
  EXPECT_TRUE(PumpUntil(queue, [&] { return results.size() == 2; }));
  EXPECT_EQ(results, (std::vector<bool>{false, false})) << "the two past the queue's bound";
  EXPECT_TRUE(log.Contains("locked too long"));
  // The game closes while the lock is still held: the three waiting scores are named as lost.
  service.reset();
  EXPECT_TRUE(log.Contains("3 changes could not be written"));
  other->Exec("COMMIT");
  EXPECT_EQ(other->Count("SELECT COUNT(*) FROM scores"), 0);
}

TEST_F(GamesStoreTest, ScoresAreTrimmedToEachBoardsBestAndLatest) {
  limits.RecentScoreCount = 5;
  const std::string& best = Board("leaderboard_best_score");
  const std::string& hundred = Board("leaderboard_best_score_100pin_game");
  std::vector<std::int64_t> reported;
  {
    auto service = Open();
    SignIn(*service);
    for (int game = 0; game < 60; ++game) {
      reported.push_back((game * 37) % 301);
      service->ReportScore(reported.back(), best, nullptr);
    }
    service->ReportScore(999, hundred, nullptr);
    service->WaitForPendingWrites();
  }
  OtherConnection other(databasePath);
  std::vector<std::int64_t> topTen = reported;
  std::sort(topTen.rbegin(), topTen.rend());
  topTen.resize(10);
  EXPECT_EQ(other.TableScores("Player", best, 100).size() <= 15u, true);
  EXPECT_EQ(other.TableScores("Player", best, 10), topTen);
  std::string latest;
  for (std::size_t i = reported.size() - 5; i < reported.size(); ++i) latest += (latest.empty() ? "" : ", ") + std::to_string(reported[i]);
  EXPECT_EQ(other.Count("SELECT COUNT(*) FROM scores WHERE score IN (" + latest + ")"), 5) << "the latest five stay";
  EXPECT_EQ(other.TableScores("Player", hundred, 100), std::vector<std::int64_t>{999});

  // A file from before trimming, with years of scores, is trimmed when it opens.
  other.Exec("BEGIN");
  for (int i = 0; i < 5000; ++i) {
    other.Exec("INSERT INTO scores VALUES('Player', '" + best + "', " + std::to_string(i % 250) + ", '2026-01-01')");
  }
  other.Exec("COMMIT");
  const std::vector<std::int64_t> before = other.TableScores("Player", best, 10);
  auto service = Open();
  SignIn(*service);
  EXPECT_EQ(Shown(*service, best), before);
  EXPECT_LE(other.Count("SELECT COUNT(*) FROM scores WHERE leaderboard_id = '" + best + "'"), 15);
  EXPECT_EQ(other.TableScores("Player", best, 10), before);
}

// Every page of a small store damaged in turn: the store either mends the file and serves
// exactly what its tables hold, or refuses it and leaves it untouched. Both check paths are
// taken: the full integrity check of small files and the quick check with a rebuilt index of
// large ones.
TEST_F(GamesStoreTest, DamagedPagesAreMendedOrRefusedNeverServedShort) {
  limits.RecentScoreCount = 1000;
  const std::string& best = Board("leaderboard_best_score");
  const std::string& hundred = Board("leaderboard_best_score_100pin_game");
  {
    auto service = Open();
    OtherConnection other(databasePath);
    other.Exec("BEGIN");
    for (int i = 0; i < 400; ++i) {
      other.Exec("INSERT INTO scores VALUES('" + std::string(i % 2 ? "Ann" : "Bob") + "', '" + (i % 3 ? best : hundred) +
                 "', " + std::to_string((i * 7919) % 3001) + ", '2026-01-01')");
    }
    other.Exec("INSERT INTO achievements VALUES('Ann', '" + *config.IdOfKey("achievement_strike") + "', 0, 1)");
    other.Exec("COMMIT");
  }
  const std::vector<std::uint8_t> sound = *engine::Storage::ReadFile(databasePath);
  const std::size_t pageSize = 4096;
  const std::size_t pages = sound.size() / pageSize;
  ASSERT_GE(pages, 6u);
  // Whole runs of bytes break a page's structure; a single flipped bit usually only changes a
  // value, which the quick check cannot see in an index.
  struct Damage {
    const char* Name;
    std::size_t Offset;  // within the page
    std::size_t Length;
    std::uint8_t Mask;
  };
  const Damage damages[] = {{"48 bytes at the page's end", pageSize - 300, 48, 0xa5},
                            {"one bit at the page's end", pageSize - 20, 1, 0x01},
                            {"one bit in the page", 3000, 1, 0x01}};
  int refused = 0, mended = 0, served = 0;
  for (std::uintmax_t fullCheckMaxBytes : {std::uintmax_t{1} << 30, std::uintmax_t{0}}) {
    limits.FullCheckMaxBytes = fullCheckMaxBytes;
    for (std::size_t page = 1; page < pages; ++page) {  // page 0 holds the header and the schema
      for (const Damage& damage : damages) {
        SCOPED_TRACE(std::string(damage.Name) + " of page " + std::to_string(page + 1) +
                     (fullCheckMaxBytes == 0 ? ", quick check" : ", full check"));
        std::vector<std::uint8_t> bytes = sound;
        for (std::size_t i = 0; i < damage.Length; ++i) bytes[page * pageSize + damage.Offset + i] ^= damage.Mask;
        ASSERT_TRUE(engine::Storage::WriteFileAtomically(databasePath, bytes));
        engine::LogCapture log;
        auto service = Open();
        if (!service->IsUsingDatabase()) {
          ++refused;
          service.reset();
          EXPECT_EQ(*engine::Storage::ReadFile(databasePath), bytes) << "a refused file was changed";
          continue;
        }
        mended += log.Contains("rebuilt its indexes");
        ++served;
        SignIn(*service, "Ann");
        std::vector<std::int64_t> shownBest = Shown(*service, best), shownHundred = Shown(*service, hundred);
        service.reset();
        OtherConnection other(databasePath);
        EXPECT_EQ(shownBest, other.TableScores("Ann", best, LocalGamesService::TopScoreCount));
        EXPECT_EQ(shownHundred, other.TableScores("Ann", hundred, LocalGamesService::TopScoreCount));
      }
    }
  }
  RecordProperty("refused", refused);
  RecordProperty("mended", mended);
  EXPECT_GT(refused, 0);
  EXPECT_GT(mended, 0);
  EXPECT_GT(served, mended);
}

}  // namespace
