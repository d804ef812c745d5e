// The SQLite file behind the local games service: the last profile used, each profile's
// achievement progress, and every score reported. Statements are prepared once and take their
// values only as bound parameters. Open runs at activation; after that the connection belongs to
// the service's worker thread.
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
    std::vector<StoredAchievement> Achievements;
    // The best scores of each player and leaderboard, at most topScoreCount of each, best first.
    std::vector<StoredScore> TopScores;
  };

  // Opens the file (creating it when absent), checks it and reads what it holds. A file that
  // cannot be opened, is damaged or was written by a newer game gives null and the reason.
  static std::unique_ptr<GamesServiceDatabase> Open(const std::filesystem::path& path,
                                                    int topScoreCount, Contents& contents,
                                                    std::string& error);
  ~GamesServiceDatabase();
  GamesServiceDatabase(const GamesServiceDatabase&) = delete;
  GamesServiceDatabase& operator=(const GamesServiceDatabase&) = delete;

  // Each write returns false and the reason when SQLite refuses it.
  bool SaveLastPlayer(const std::string& player, std::string& error);
  bool SaveAchievement(const StoredAchievement& achievement, std::string& error);
  bool AddScore(const StoredScore& score, std::string& error);

  static constexpr int SchemaVersion = 1;

private:
  explicit GamesServiceDatabase(sqlite3* db) : db(db) {}
  bool Prepare(std::string& error);
  bool Read(int topScoreCount, Contents& contents, std::string& error);
  bool Step(sqlite3_stmt* statement, std::string& error);

  sqlite3* db;
  sqlite3_stmt* saveLastPlayer = nullptr;
  sqlite3_stmt* saveAchievement = nullptr;
  sqlite3_stmt* addScore = nullptr;
};

}  // namespace services
