#include "services/games_service_database.h"

namespace services {
namespace {

constexpr const char* CreateSchemaSql = R"sql(
CREATE TABLE IF NOT EXISTS profile(
  slot INTEGER PRIMARY KEY CHECK (slot = 1),
  last_player TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sign_in_offer(
  slot INTEGER PRIMARY KEY CHECK (slot = 1),
  declined INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS achievements(
  player TEXT NOT NULL,
  achievement_id TEXT NOT NULL,
  steps INTEGER NOT NULL,
  unlocked INTEGER NOT NULL,
  PRIMARY KEY (player, achievement_id));
CREATE TABLE IF NOT EXISTS scores(
  player TEXT NOT NULL,
  leaderboard_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  reported_on TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS scores_by_leaderboard ON scores(player, leaderboard_id, score DESC);
)sql";

// A prepared statement released when it goes out of scope.
struct Statement {
  sqlite3_stmt* Handle = nullptr;
  ~Statement() { sqlite3_finalize(Handle); }
};

std::string Text(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int bytes = sqlite3_column_bytes(statement, column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), bytes);
}

bool BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                           SQLITE_TRANSIENT) == SQLITE_OK;
}

}  // namespace

std::unique_ptr<GamesServiceDatabase> GamesServiceDatabase::Open(const std::filesystem::path& path,
                                                                 int topScoreCount,
                                                                 const GamesStoreLimits& limits,
                                                                 Contents& contents,
                                                                 std::string& error) {
  contents = {};
  sqlite3* handle = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
  if (rc != SQLITE_OK) {
    error = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close(handle);
    return nullptr;
  }
  std::unique_ptr<GamesServiceDatabase> database(
      new GamesServiceDatabase(handle, topScoreCount, limits));
  // Another copy of the game holding the file is waited for, not taken as a failure.
  sqlite3_busy_timeout(handle, limits.BusyTimeoutMilliseconds);
  sqlite3_extended_result_codes(handle, 1);

  // A file that ends inside a page is cut short; rolling back a write to it would also fill out
  // its last page, so it is refused before anything is written.
  {
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    Statement pageSize;
    if (!sizeError && bytes > 0 &&
        sqlite3_prepare_v2(handle, "PRAGMA page_size", -1, &pageSize.Handle, nullptr) == SQLITE_OK &&
        sqlite3_step(pageSize.Handle) == SQLITE_ROW) {
      const std::uintmax_t page = static_cast<std::uintmax_t>(sqlite3_column_int64(pageSize.Handle, 0));
      if (page == 0 || bytes % page != 0) {
        error = "the file is cut short (" + std::to_string(bytes) + " bytes is not a whole number of " +
                std::to_string(page) + "-byte pages)";
        return nullptr;
      }
    }
  }
  // Everything start-up changes (a rebuilt index, the schema, trimmed scores) happens in one
  // transaction, so a file that is refused is rolled back to exactly what it was.
  if (!database->Exec("BEGIN IMMEDIATE", error)) {
    return nullptr;
  }
  auto refuse = [&]() -> std::unique_ptr<GamesServiceDatabase> {
    std::string ignored;
    database->Exec("ROLLBACK", ignored);
    return nullptr;
  };
  {
    Statement version;
    if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &version.Handle, nullptr) !=
            SQLITE_OK ||
        sqlite3_step(version.Handle) != SQLITE_ROW) {
      error = sqlite3_errmsg(handle);
      return refuse();
    }
    int found = sqlite3_column_int(version.Handle, 0);
    if (found > SchemaVersion) {
      error = "it was written by a newer version of the game (format " + std::to_string(found) + ")";
      return refuse();
    }
  }
  std::int64_t trimmed = 0;
  std::string createAndMark =
      std::string(CreateSchemaSql) + "PRAGMA user_version = " + std::to_string(SchemaVersion) + ";";
  if (!database->CheckAndRepair(path, contents, error) ||
      !database->Exec(createAndMark.c_str(), error) || !database->Prepare(error) ||
      !database->TrimAllScores(trimmed, error) || !database->Read(contents, error) ||
      !database->Exec("COMMIT", error)) {
    return refuse();
  }
  // A file trimmed from a long history keeps its emptied pages until it is rebuilt.
  constexpr std::int64_t VacuumAfterRemoving = 10000;
  if (trimmed >= VacuumAfterRemoving) {
    std::string ignored;
    database->Exec("VACUUM", ignored);
  }
  return database;
}

bool GamesServiceDatabase::Exec(const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
  }
  return true;
}

bool GamesServiceDatabase::CheckAndRepair(const std::filesystem::path& path, Contents& contents,
                                          std::string& error) {
  std::error_code sizeError;
  const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
  const bool isFullCheck = sizeError || bytes <= limits.FullCheckMaxBytes;
  // The full check also finds an index that no longer matches its table, which would make the
  // leaderboard query miss scores; the quick check does not, so large files always get their
  // index rebuilt.
  auto check = [&](std::string& verdict) {
    Statement statement;
    if (sqlite3_prepare_v2(db, isFullCheck ? "PRAGMA integrity_check(20)" : "PRAGMA quick_check(20)",
                           -1, &statement.Handle, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    verdict.clear();
    int rc;
    while ((rc = sqlite3_step(statement.Handle)) == SQLITE_ROW) {
      if (!verdict.empty()) verdict += "; ";
      verdict += Text(statement.Handle, 0);
    }
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
    return true;
  };
  std::string verdict;
  if (!check(verdict)) {
    return false;
  }
  if (verdict == "ok" && isFullCheck) {
    return true;
  }
  // The indexes hold nothing the tables do not, so rebuilding them mends index damage; damage
  // to a table fails the rebuild or the check after it, and the whole file is refused.
  std::string before = verdict;
  if (!Exec("REINDEX", error) || !check(verdict)) {
    error = "integrity check: " + before + (error.empty() ? "" : "; rebuilding the indexes: " + error);
    return false;
  }
  if (verdict != "ok") {
    error = "integrity check: " + verdict;
    return false;
  }
  if (before != "ok") {
    contents.Repaired = "rebuilt its indexes after the integrity check found: " + before;
  }
  return true;
}

bool GamesServiceDatabase::TrimAllScores(std::int64_t& removed, std::string& error) {
  // Which rows stay: each profile's best per leaderboard and its latest few there.
  const std::string kept =
      "SELECT rowid AS id FROM ("
      "  SELECT rowid,"
      "    ROW_NUMBER() OVER (PARTITION BY player, leaderboard_id ORDER BY score DESC, rowid) AS place,"
      "    ROW_NUMBER() OVER (PARTITION BY player, leaderboard_id ORDER BY rowid DESC) AS age"
      "  FROM scores)"
      " WHERE place <= " + std::to_string(topScoreCount) +
      " OR age <= " + std::to_string(limits.RecentScoreCount);
  auto count = [&](std::int64_t& rows) {
    Statement statement;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores", -1, &statement.Handle, nullptr) != SQLITE_OK ||
        sqlite3_step(statement.Handle) != SQLITE_ROW) {
      error = sqlite3_errmsg(db);
      return false;
    }
    rows = sqlite3_column_int64(statement.Handle, 0);
    return true;
  };
  std::int64_t before = 0, after = 0;
  if (!count(before)) return false;
  // A long history (a file from before trimming) is copied out and back, in order, which is far
  // quicker than deleting most of its rows one by one through the index.
  constexpr std::int64_t CopyOutAbove = 10000;
  const std::string sql =
      before > CopyOutAbove
          ? "CREATE TEMP TABLE kept_scores AS SELECT player, leaderboard_id, score, reported_on FROM scores"
            " WHERE rowid IN (" + kept + ") ORDER BY rowid;"
            "DELETE FROM scores;"
            "INSERT INTO scores SELECT * FROM temp.kept_scores;"
            "DROP TABLE temp.kept_scores;"
          : "DELETE FROM scores WHERE rowid NOT IN (" + kept + ");";
  if (!Exec(sql.c_str(), error) || !count(after)) return false;
  removed = before - after;
  return true;
}

GamesServiceDatabase::~GamesServiceDatabase() {
  sqlite3_finalize(saveLastPlayer);
  sqlite3_finalize(saveSignInDeclined);
  sqlite3_finalize(saveAchievement);
  sqlite3_finalize(addScore);
  sqlite3_finalize(trimScores);
  sqlite3_close(db);
}

bool GamesServiceDatabase::Prepare(std::string& error) {
  const struct {
    sqlite3_stmt** Target;
    const char* Sql;
  } statements[] = {
      {&saveLastPlayer,
       "INSERT INTO profile(slot, last_player) VALUES(1, ?1) "
       "ON CONFLICT(slot) DO UPDATE SET last_player = excluded.last_player"},
      {&saveSignInDeclined,
       "INSERT INTO sign_in_offer(slot, declined) VALUES(1, ?1) "
       "ON CONFLICT(slot) DO UPDATE SET declined = excluded.declined"},
      {&saveAchievement,
       "INSERT INTO achievements(player, achievement_id, steps, unlocked) VALUES(?1, ?2, ?3, ?4) "
       "ON CONFLICT(player, achievement_id) DO UPDATE SET steps = max(steps, excluded.steps), "
       "unlocked = max(unlocked, excluded.unlocked)"},
      {&addScore,
       "INSERT INTO scores(player, leaderboard_id, score, reported_on) VALUES(?1, ?2, ?3, ?4)"},
      {&trimScores,
       "DELETE FROM scores WHERE player = ?1 AND leaderboard_id = ?2"
       " AND rowid NOT IN (SELECT rowid FROM scores WHERE player = ?1 AND leaderboard_id = ?2"
       "   ORDER BY score DESC, rowid LIMIT ?3)"
       " AND rowid NOT IN (SELECT rowid FROM scores WHERE player = ?1 AND leaderboard_id = ?2"
       "   ORDER BY rowid DESC LIMIT ?4)"},
  };
  for (const auto& s : statements) {
    if (sqlite3_prepare_v2(db, s.Sql, -1, s.Target, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

bool GamesServiceDatabase::Read(Contents& contents, std::string& error) {
  {
    Statement profile;
    if (sqlite3_prepare_v2(db, "SELECT last_player FROM profile WHERE slot = 1", -1,
                           &profile.Handle, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    int rc = sqlite3_step(profile.Handle);
    if (rc == SQLITE_ROW) {
      contents.LastPlayer = Text(profile.Handle, 0);
    } else if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  {
    Statement offer;
    if (sqlite3_prepare_v2(db, "SELECT declined FROM sign_in_offer WHERE slot = 1", -1, &offer.Handle, nullptr) !=
        SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    int rc = sqlite3_step(offer.Handle);
    if (rc == SQLITE_ROW) {
      contents.IsSignInDeclined = sqlite3_column_int(offer.Handle, 0) != 0;
    } else if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  {
    Statement achievements;
    if (sqlite3_prepare_v2(db, "SELECT player, achievement_id, steps, unlocked FROM achievements",
                           -1, &achievements.Handle, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(achievements.Handle)) == SQLITE_ROW) {
      StoredAchievement a;
      a.Player = Text(achievements.Handle, 0);
      a.Id = Text(achievements.Handle, 1);
      a.Steps = sqlite3_column_int(achievements.Handle, 2);
      a.IsUnlocked = sqlite3_column_int(achievements.Handle, 3) != 0;
      contents.Achievements.push_back(std::move(a));
    }
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  {
    Statement scores;
    const char* sql =
        "SELECT player, leaderboard_id, score, reported_on FROM ("
        "  SELECT player, leaderboard_id, score, reported_on, ROW_NUMBER() OVER ("
        "    PARTITION BY player, leaderboard_id ORDER BY score DESC, rowid) AS place"
        "  FROM scores) WHERE place <= ?1 ORDER BY player, leaderboard_id, place";
    if (sqlite3_prepare_v2(db, sql, -1, &scores.Handle, nullptr) != SQLITE_OK ||
        sqlite3_bind_int(scores.Handle, 1, topScoreCount) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(scores.Handle)) == SQLITE_ROW) {
      StoredScore s;
      s.Player = Text(scores.Handle, 0);
      s.LeaderboardId = Text(scores.Handle, 1);
      s.Score = sqlite3_column_int64(scores.Handle, 2);
      s.ReportedOn = engine::Date::Parse(Text(scores.Handle, 3)).value_or(engine::Date{});
      contents.TopScores.push_back(std::move(s));
    }
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

bool GamesServiceDatabase::Fail(std::string& error) {
  const int code = sqlite3_extended_errcode(db) & 0xff;
  wasBusy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
  error = sqlite3_errmsg(db);
  return false;
}

bool GamesServiceDatabase::Step(sqlite3_stmt* statement, std::string& error) {
  wasBusy = false;
  int rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_DONE;
  if (!ok) {
    Fail(error);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return ok;
}

bool GamesServiceDatabase::SaveLastPlayer(const std::string& player, std::string& error) {
  wasBusy = false;
  if (!BindText(saveLastPlayer, 1, player)) {
    return Fail(error);
  }
  return Step(saveLastPlayer, error);
}

bool GamesServiceDatabase::SaveSignInDeclined(bool isDeclined, std::string& error) {
  wasBusy = false;
  if (sqlite3_bind_int(saveSignInDeclined, 1, isDeclined ? 1 : 0) != SQLITE_OK) {
    return Fail(error);
  }
  return Step(saveSignInDeclined, error);
}

bool GamesServiceDatabase::SaveAchievement(const StoredAchievement& achievement,
                                           std::string& error) {
  if (!BindText(saveAchievement, 1, achievement.Player) ||
      !BindText(saveAchievement, 2, achievement.Id) ||
      sqlite3_bind_int(saveAchievement, 3, achievement.Steps) != SQLITE_OK ||
      sqlite3_bind_int(saveAchievement, 4, achievement.IsUnlocked ? 1 : 0) != SQLITE_OK) {
    wasBusy = false;
    return Fail(error);
  }
  return Step(saveAchievement, error);
}

bool GamesServiceDatabase::AddScore(const StoredScore& score, std::string& error) {
  wasBusy = false;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Fail(error);
  }
  bool ok = true;
  if (!BindText(addScore, 1, score.Player) || !BindText(addScore, 2, score.LeaderboardId) ||
      sqlite3_bind_int64(addScore, 3, score.Score) != SQLITE_OK ||
      !BindText(addScore, 4, score.ReportedOn.ToString())) {
    ok = Fail(error);
  }
  ok = ok && Step(addScore, error);
  if (ok && (!BindText(trimScores, 1, score.Player) || !BindText(trimScores, 2, score.LeaderboardId) ||
             sqlite3_bind_int(trimScores, 3, topScoreCount) != SQLITE_OK ||
             sqlite3_bind_int(trimScores, 4, limits.RecentScoreCount) != SQLITE_OK)) {
    ok = Fail(error);
  }
  ok = ok && Step(trimScores, error);
  if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    ok = Fail(error);
  }
  if (!ok) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_reset(addScore);
    sqlite3_reset(trimScores);
  }
  return ok;
}

}  // namespace services
