// The games store's start-up on arbitrary file bytes: the check, the repair, the trim and the
// read must never crash, and a file the store refuses must be left exactly as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/storage.h"
#include "services/games_service_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sixtyfeet-fuzz-store-" + std::to_string(::getpid()) + ".sqlite");
  std::error_code ignored;
  std::filesystem::remove(path.string() + "-journal", ignored);
  const std::vector<std::uint8_t> bytes(data, data + size);
  if (!engine::Storage::WriteFileAtomically(path, bytes)) return 0;

  services::GamesStoreLimits limits;
  limits.BusyTimeoutMilliseconds = 0;  // nothing else holds the file
  limits.RecentScoreCount = 3;
  services::GamesServiceDatabase::Contents contents;
  std::string error;
  auto database = services::GamesServiceDatabase::Open(path, 2, limits, contents, error);
  if (database == nullptr) {
    if (engine::Storage::ReadFile(path).value_or(std::vector<std::uint8_t>{}) != bytes) {
      std::fprintf(stderr, "a refused store file was changed (%s)\n", error.c_str());
      std::abort();
    }
    return 0;
  }
  database->AddScore({"Player", "CgkIfuzzleaderboard", 123, engine::Date{2026, 1, 2}}, error);
  database.reset();
  return 0;
}
