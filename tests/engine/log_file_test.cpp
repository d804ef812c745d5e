#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"

namespace {

// The log of a game left running for months stays bounded: it is moved aside at its size limit.
TEST(LogFile, RotatesAtItsSizeLimitKeepingOneOlderFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("sixtyfeet-log-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path log = folder / "sixtyfeet.log";
  std::filesystem::path older = log;
  older += ".1";
  {
    std::ofstream(log) << std::string(5000, 'o') << '\n';  // a full log from an earlier run
  }
  engine::SetLogToStderr(false);
  engine::SetLogFile(log, 4096);
  EXPECT_TRUE(std::filesystem::exists(older)) << "a log already at its limit is moved aside at start";
  EXPECT_EQ(std::filesystem::file_size(log), 0u);
  const std::string line(99, 'x');  // 100 bytes with its newline
  for (int i = 0; i < 100; ++i) engine::LogInfo(line);
  engine::SetLogFile({});
  engine::SetLogToStderr(true);
  EXPECT_LE(std::filesystem::file_size(log), 4096u);
  EXPECT_LE(std::filesystem::file_size(older), 4096u + 100u);
  EXPECT_GT(std::filesystem::file_size(older), 4000u) << "the older file holds the last full log";
  std::filesystem::remove_all(folder);
}

}  // namespace
