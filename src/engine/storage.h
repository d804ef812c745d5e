// Where files live: the persistent data folder for saves and the packaged resources folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Storage {
public:
  // The data folder: the one set here (--data-dir), else SIXTYFEET_DATA_DIR, else the platform's
  // per-user folder. It is created on first use; if that fails one log line says so.
  static void SetDataFolder(const std::filesystem::path& folder);
  static std::filesystem::path DataFolder();
  // Whether a file can be made in the data folder now (tried with a small file, removed again).
  static bool IsDataFolderWritable();
  // The platform's folder of this user of the machine, whatever --data-dir or SIXTYFEET_DATA_DIR
  // say: for what every copy of the game of one user shares (the embedded room server's key).
  // Created on first use; empty when the platform names none or it cannot be made.
  static std::filesystem::path UserFolder();

  // Packaged resources: SIXTYFEET_ASSETS_DIR, else assets/ beside the executable, else the
  // build tree's assets/ found from the working folder.
  static void SetAssetsFolder(const std::filesystem::path& folder);
  static std::filesystem::path AssetsFolder();
  static std::optional<std::vector<std::uint8_t>> LoadResource(std::string_view name);
  static std::filesystem::path ResourcePath(std::string_view name);

  // Writes the bytes to a temporary file beside the target, flushes it and renames it over the
  // target, so a failure never leaves a half-written file in place. Returns false on failure.
  [[nodiscard]] static bool WriteFileAtomically(const std::filesystem::path& target,
                                                std::span<const std::uint8_t> bytes);
  // Where an atomic write has got to, for tests that stop a program in the middle of a save.
  enum class WritePhase { TemporaryOpened, TemporaryWritten, Renamed };
  static void SetWriteObserver(void (*observer)(WritePhase phase));

  // Reads a whole file; nullopt when it is absent, larger than maxBytes or unreadable.
  static std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path,
                                                           std::size_t maxBytes = 64u << 20);

  // One running game per data folder: an advisory lock on a file in it, held until the program
  // ends (the system lets it go even when the program is killed).
  enum class FolderLock {
    Taken,        // this program holds the folder
    HeldByOther,  // another running program holds it
    Unavailable,  // the folder cannot hold a lock file (it cannot be created or written)
  };
  static FolderLock LockDataFolder();

  // Forgets the folders found so far (tests).
  static void ResetForTests();
};

}  // namespace engine
