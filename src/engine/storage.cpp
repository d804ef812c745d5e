#include "engine/storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/log.h"

namespace engine {
namespace {
std::filesystem::path dataFolder;
bool dataFolderResolved = false;
std::filesystem::path assetsFolder;
void (*writeObserver)(Storage::WritePhase) = nullptr;

void Observe(Storage::WritePhase phase) {
  if (writeObserver != nullptr) writeObserver(phase);
}

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    return exe.parent_path();
  }
  char* base = SDL_GetBasePath();
  if (base == nullptr) {
    return {};
  }
  std::filesystem::path result(base);
  SDL_free(base);
  return result;
}
}  // namespace

void Storage::SetDataFolder(const std::filesystem::path& folder) {
  dataFolder = folder;
  dataFolderResolved = false;
}

std::filesystem::path Storage::DataFolder() {
  if (dataFolderResolved) {
    return dataFolder;
  }
  dataFolderResolved = true;
  if (dataFolder.empty()) {
    if (const char* env = std::getenv("SIXTYFEET_DATA_DIR"); env != nullptr && *env != '\0') {
      dataFolder = env;
    } else if (char* pref = SDL_GetPrefPath("SixtyFeet", "SixtyFeet"); pref != nullptr) {
      dataFolder = pref;
      SDL_free(pref);
    } else {
      dataFolder = std::filesystem::current_path() / "sixtyfeet-data";
    }
  }
  std::error_code error;
  std::filesystem::create_directories(dataFolder, error);
  if (error || !std::filesystem::is_directory(dataFolder, error)) {
    LogError("The data folder " + dataFolder.string() +
             " cannot be created; records will keep their defaults and saves will fail.");
  }
  return dataFolder;
}

std::filesystem::path Storage::UserFolder() {
  char* pref = SDL_GetPrefPath("SixtyFeet", "SixtyFeet");
  if (pref == nullptr) return {};
  std::filesystem::path folder = pref;
  SDL_free(pref);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder, error)) return {};
  return folder;
}

bool Storage::IsDataFolderWritable() {
  const std::filesystem::path probe = DataFolder() / ".write-test";
  std::FILE* file = std::fopen(probe.string().c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fputc('1', file) != EOF;
  const bool closed = std::fclose(file) == 0;
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return written && closed;
}

void Storage::SetAssetsFolder(const std::filesystem::path& folder) { assetsFolder = folder; }

std::filesystem::path Storage::AssetsFolder() {
  if (!assetsFolder.empty()) {
    return assetsFolder;
  }
  if (const char* env = std::getenv("SIXTYFEET_ASSETS_DIR"); env != nullptr && *env != '\0') {
    assetsFolder = env;
    return assetsFolder;
  }
  std::error_code error;
  auto besideExe = ExecutableFolder() / "assets";
  if (std::filesystem::is_directory(besideExe, error)) {
    assetsFolder = besideExe;
  } else {
    assetsFolder = std::filesystem::current_path() / "assets";
  }
  return assetsFolder;
}

std::filesystem::path Storage::ResourcePath(std::string_view name) {
  return AssetsFolder() / std::filesystem::path(name);
}

std::optional<std::vector<std::uint8_t>> Storage::LoadResource(std::string_view name) {
  auto path = ResourcePath(name);
  auto bytes = ReadFile(path);
  if (!bytes) {
    LogError("The packaged resource " + path.string() + " cannot be read.");
  }
  return bytes;
}

std::optional<std::vector<std::uint8_t>> Storage::ReadFile(const std::filesystem::path& path,
                                                            std::size_t maxBytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;
  }
  auto size = std::filesystem::file_size(path, error);
  if (error || size > maxBytes) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  return bytes;
}

bool Storage::WriteFileAtomically(const std::filesystem::path& target,
                                  std::span<const std::uint8_t> bytes) {
  auto temporary = target;
  temporary += ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  Observe(WritePhase::TemporaryOpened);
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = ::fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok) {
    Observe(WritePhase::TemporaryWritten);
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    ok = !error;
    if (ok) Observe(WritePhase::Renamed);
  }
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
  return ok;
}

Storage::FolderLock Storage::LockDataFolder() {
  static int lockedFile = -1;
  if (lockedFile >= 0) return FolderLock::Taken;
  const std::filesystem::path path = DataFolder() / "sixtyfeet.lock";
  const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (file < 0) return FolderLock::Unavailable;
  if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(file);
    return held ? FolderLock::HeldByOther : FolderLock::Unavailable;
  }
  lockedFile = file;  // kept open for the rest of the run
  return FolderLock::Taken;
}

void Storage::SetWriteObserver(void (*observer)(WritePhase)) { writeObserver = observer; }

void Storage::ResetForTests() {
  dataFolder.clear();
  dataFolderResolved = false;
  assetsFolder.clear();
}

}  // namespace engine
