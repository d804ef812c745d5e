// The games store's start-up with a long history: a file holding a million reported scores, as
// one that was never trimmed would hold after years of play. Three figures from one run:
// - the first start-up of that file, which trims it to what the leaderboards show and vacuums it
//   (paid once);
// - every later start-up of the trimmed file;
// - the bare SQLite work the untrimmed start-up did each time (quick check plus the top-score
//   query over every row), beside it for the ratio.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "services/games_service_database.h"

namespace {

constexpr int HistoryRows = 1000000;
constexpr int TopScoreCount = 10;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("sixtyfeet-bench-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// A store file in the current schema with HistoryRows scores over two profiles and ten boards.
std::filesystem::path LongHistoryFile() {
  static const std::filesystem::path path = [] {
    std::filesystem::path file = Folder() / "history.sqlite";
    services::GamesServiceDatabase::Contents contents;
    std::string error;
    { auto created = services::GamesServiceDatabase::Open(file, TopScoreCount, {}, contents, error); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
        std::to_string(HistoryRows) +
        ") INSERT INTO scores SELECT CASE i % 2 WHEN 0 THEN 'Bob' ELSE 'Ann' END, "
        "'CgkIboard' || (i % 10), (i * 7919) % 301, '2026-01-01' FROM n";
    char* message = nullptr;
    if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::fprintf(stderr, "filling the history failed: %s\n", message ? message : "");
    }
    sqlite3_free(message);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

double OpenSeconds(const std::filesystem::path& file) {
  services::GamesServiceDatabase::Contents contents;
  std::string error;
  auto started = std::chrono::steady_clock::now();
  auto database = services::GamesServiceDatabase::Open(file, TopScoreCount, {}, contents, error);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (database == nullptr) std::fprintf(stderr, "open failed: %s\n", error.c_str());
  return seconds;
}

double BareUntrimmedStartUpSeconds(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  auto started = std::chrono::steady_clock::now();
  for (const char* sql : {"PRAGMA quick_check",
                          "SELECT player, leaderboard_id, score, reported_on FROM ("
                          "  SELECT player, leaderboard_id, score, reported_on, ROW_NUMBER() OVER ("
                          "    PARTITION BY player, leaderboard_id ORDER BY score DESC, rowid) AS place"
                          "  FROM scores) WHERE place <= 10 ORDER BY player, leaderboard_id, place"}) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  sqlite3_close(db);
  return seconds;
}

void BM_StoreStartUpWithMillionScoreHistory(benchmark::State& state) {
  const std::filesystem::path history = LongHistoryFile();
  const std::filesystem::path work = Folder() / "work.sqlite";
  double firstOpen = 0, laterOpen = 0, bare = 0;
  for (auto _ : state) {
    std::filesystem::copy_file(history, work, std::filesystem::copy_options::overwrite_existing);
    bare = BareUntrimmedStartUpSeconds(work);
    firstOpen = OpenSeconds(work);
    laterOpen = OpenSeconds(work);
  }
  state.counters["untrimmed_bare_s"] = bare;
  state.counters["first_open_trims_s"] = firstOpen;
  state.counters["later_open_ms"] = laterOpen * 1000;
  state.counters["untrimmed_over_later_open"] = bare / laterOpen;
  state.counters["file_MB_before"] = static_cast<double>(std::filesystem::file_size(history)) / 1e6;
  state.counters["file_KB_after"] = static_cast<double>(std::filesystem::file_size(work)) / 1e3;
}
BENCHMARK(BM_StoreStartUpWithMillionScoreHistory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}
