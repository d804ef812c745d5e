// The SQLite file behind the local games service: the last profile used, each profile's
// achievement progress, and the scores its leaderboards show (each profile's best few per
// leaderboard plus its latest few). Statements are prepared once and take their values only as
// bound parameters. Open runs at activation; after that the connection belongs to the service's
// worker thread.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/clock.h"

namespace services {

struct GamesStoreLimits {
  // How long one attempt waits for another connection's lock (another copy of the game).
  int BusyTimeoutMilliseconds = 5000;
  // Attempts of a write before it waits in the queue for a later retry.
  int WriteAttempts = 3;
  // Writes that may wait for the lock at once; past that a change is kept in memory only.
  std::size_t MaxQueuedWrites = 1000;
  // Files up to this size get the full integrity check at start-up, which also compares every
  // index with its table; larger ones get the quick check and a rebuilt leaderboard index.
  std::uintmax_t FullCheckMaxBytes = 8u << 20;
  // Scores kept per profile and leaderboard beside its best ones: the latest few.
  int RecentScoreCount = 20;
};

class GamesServiceDatabase {
public:
  struct StoredAchievement {
    std::string Player;
    std::string Id;
    int Steps = 0;
    bool IsUnlocked = false;
  };
  struct StoredScore {
    std::string Player;
    std::string LeaderboardId;
    std::int64_t Score = 0;
    engine::Date ReportedOn;
  };
  struct Contents {
    std::optional<std::string> LastPlayer;
    // The player turned down the sign-in offered at start ("Not Now") and has not signed in since.
    bool IsSignInDeclined = false;
    std::vector<StoredAchievement> Achievements;
    // The best scores of each player and leaderboard, at most topScoreCount of each, best first.
    std::vector<StoredScore> TopScores;
    // What start-up mended, for the log: empty when the file was sound.
    std::string Repaired;
  };

  // Opens the file (creating it when absent), checks it, trims old scores and reads what it
  // holds. A file that cannot be opened, is damaged beyond a rebuilt index or was written by a
  // newer game gives null and the reason, and is left exactly as it was.
  static std::unique_ptr<GamesServiceDatabase> Open(const std::filesystem::path& path,
                                                    int topScoreCount, const GamesStoreLimits& limits,
                                                    Contents& contents, std::string& error);
  ~GamesServiceDatabase();
  GamesServiceDatabase(const GamesServiceDatabase&) = delete;
  GamesServiceDatabase& operator=(const GamesServiceDatabase&) = delete;

  // Each write returns false and the reason when SQLite refuses it; WasBusy then tells whether
  // another connection's lock was the reason, so the write may be tried again later.
  bool SaveLastPlayer(const std::string& player, std::string& error);
  bool SaveSignInDeclined(bool isDeclined, std::string& error);
  bool SaveAchievement(const StoredAchievement& achievement, std::string& error);
  // Adds the score and drops that leaderboard's scores that are neither among its best
  // (topScoreCount) nor among its latest (RecentScoreCount), in one transaction.
  bool AddScore(const StoredScore& score, std::string& error);
  bool WasBusy() const { return wasBusy; }

  static constexpr int SchemaVersion = 1;

private:
  GamesServiceDatabase(sqlite3* db, int topScoreCount, const GamesStoreLimits& limits)
      : db(db), topScoreCount(topScoreCount), limits(limits) {}
  bool Exec(const char* sql, std::string& error);
  bool CheckAndRepair(const std::filesystem::path& path, Contents& contents, std::string& error);
  bool TrimAllScores(std::int64_t& removed, std::string& error);
  bool Prepare(std::string& error);
  bool Read(Contents& contents, std::string& error);
  bool Step(sqlite3_stmt* statement, std::string& error);
  bool Fail(std::string& error);

  sqlite3* db;
  int topScoreCount;
  GamesStoreLimits limits;
  bool wasBusy = false;
  sqlite3_stmt* saveLastPlayer = nullptr;
  sqlite3_stmt* saveSignInDeclined = nullptr;
  sqlite3_stmt* saveAchievement = nullptr;
  sqlite3_stmt* addScore = nullptr;
  sqlite3_stmt* trimScores = nullptr;
};

}  // namespace services
