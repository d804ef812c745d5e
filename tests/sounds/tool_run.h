// Runs the built sixtyfeet-tool as the build does, capturing its exit code and output.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ToolRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

ToolRun RunTool(const std::vector<std::string>& args);

// A fresh, empty folder under the system's temporary folder, named for the test.
std::filesystem::path FreshFolder(const std::string& name);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
