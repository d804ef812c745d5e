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
inline void PutEntry(std::vector<std::uint8_t>& out, std::int32_t key, float fill) {
  PutInt(out, key);
  for (int i = 0; i < 13; ++i) {
    float v = fill + static_cast<float>(i);
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutInt(out, static_cast<std::int32_t>(bits));
  }
}
