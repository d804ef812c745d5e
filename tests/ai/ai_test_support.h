// Shared by the AI tests: a throwaway assets folder that holds AI tables as packaged resources.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage.h"

class TemporaryAssets {
public:
  explicit TemporaryAssets(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("sixtyfeet_ai_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "ai");
    engine::Storage::SetAssetsFolder(path);
  }
  ~TemporaryAssets() {
    engine::Storage::ResetForTests();
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  const std::filesystem::path& Path() const { return path; }
  // Writes a table's resource file by its table name.
  void WriteTable(const std::string& tableName, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path / "ai" / (tableName + ".bytes"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

private:
  std::filesystem::path path;
};

// Little-endian pieces of a hand-made table file.
inline void PutInt(std::vector<std::uint8_t>& out, std::int32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}
// A bowlable entry (a straight ball from the middle of the approach) whose torque is fill + 10,
// fill + 11 and fill + 12, so entries can be told apart.
inline void PutEntry(std::vector<std::uint8_t>& out, std::int32_t key, float fill) {
  PutInt(out, key);
  const float values[13] = {0, 0.108f, 0.03f, 0, 0, 0, 1, 0, 0, 8, fill + 10, fill + 11, fill + 12};
  for (float v : values) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutInt(out, static_cast<std::int32_t>(bits));
  }
}
