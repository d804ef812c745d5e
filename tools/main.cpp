// sixtyfeet-tool: records, scripted scores, lane shots, AI tables and generated assets.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/log.h"
#include "tool_command.h"

ToolCommand::ToolCommand(std::string name, std::string usage, Runner run)
    : Name(std::move(name)), Usage(std::move(usage)), Run(std::move(run)) {
  All().push_back(this);
}

std::vector<ToolCommand*>& ToolCommand::All() {
  static std::vector<ToolCommand*> commands;
  return commands;
}

int ToolUsageError(const std::string& message) {
  std::fprintf(stderr, "sixtyfeet-tool: %s (see sixtyfeet-tool --help)\n", message.c_str());
  return 2;
}

std::optional<float> ParseFloat(const std::string& text) {
  try {
    std::size_t used = 0;
    float value = std::stof(text, &used);
    if (used != text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<long> ParseInt(const std::string& text) {
  try {
    std::size_t used = 0;
    long value = std::stol(text, &used);
    if (used != text.size()) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

namespace {
void PrintHelp() {
  std::printf("usage: sixtyfeet-tool COMMAND [ARGS]\n\ncommands:\n");
  for (const ToolCommand* c : ToolCommand::All()) {
    std::printf("  %s\n", c->Usage.c_str());
  }
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp();
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp();
    return 0;
  }
  for (ToolCommand* c : ToolCommand::All()) {
    if (c->Name == args[0]) {
      return c->Run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
  }
  return ToolUsageError("unknown command '" + args[0] + "'");
}
