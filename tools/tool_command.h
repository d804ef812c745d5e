// Subcommands of sixtyfeet-tool. Each lives in its own file and registers itself:
//   static ToolCommand records{"records", "records dump FILE [--kind KIND]  print a save file as JSON", RunRecords};
// The runner receives the arguments after the subcommand name and returns the exit code
// (0 success, 1 failure of the work, 2 bad arguments).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ToolCommand {
  using Runner = std::function<int(const std::vector<std::string>& args)>;
  ToolCommand(std::string name, std::string usage, Runner run);

  std::string Name;
  std::string Usage;
  Runner Run;

  static std::vector<ToolCommand*>& All();
};

// One-line error on standard error in the tools' common form; returns 2.
int ToolUsageError(const std::string& message);

// The whole text as a finite number, or nothing (the tools' argument parsing).
std::optional<float> ParseFloat(const std::string& text);
std::optional<long> ParseInt(const std::string& text);

// "7,3" as {"7", "3"}; every comma splits, so "7," gives {"7", ""}.
std::vector<std::string> SplitCommas(const std::string& text);
