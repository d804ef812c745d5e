#include "tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::filesystem::path FreshFolder(const std::string& name) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("sixtyfeet_sounds_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

ToolRun RunTool(const std::vector<std::string>& args) {
  const auto captures = FreshFolder("capture");
  std::string command = Quoted(std::string(SIXTYFEET_BINARY_DIR) + "/sixtyfeet-tool");
  for (const auto& arg : args) {
    command += " " + Quoted(arg);
  }
  command += " >" + Quoted((captures / "out").string()) + " 2>" + Quoted((captures / "err").string());
  const int status = std::system(command.c_str());
  ToolRun run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadText(captures / "out");
  run.Err = ReadText(captures / "err");
  std::filesystem::remove_all(captures);
  return run;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
