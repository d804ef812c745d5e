// Runs the built programs (sixtyfeet-tool, sixtyfeet) the way a person at a shell would, for the
// tests of their command lines.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test_support {

struct ToolOutput {
  std::string Out;    // standard output, whole
  int ExitCode = -1;  // -1 when the tool could not be started or did not exit normally
};

// `arguments` is the rest of a shell command line after the program's name, with whatever the
// test wants done with standard error (dropped, merged into Out or sent to a file).
inline ToolOutput RunBuiltProgram(const std::string& program, const std::string& arguments) {
  const std::string command = std::string("'") + SIXTYFEET_BINARY_DIR + "/" + program + "' " + arguments;
  ToolOutput result;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline ToolOutput RunSixtyfeetTool(const std::string& arguments) { return RunBuiltProgram("sixtyfeet-tool", arguments); }
inline ToolOutput RunSixtyfeet(const std::string& arguments) { return RunBuiltProgram("sixtyfeet", arguments); }

}  // namespace test_support
