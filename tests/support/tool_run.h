// Runs the built sixtyfeet-tool the way a person at a shell would, for the tests of its commands.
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
inline ToolOutput RunSixtyfeetTool(const std::string& arguments) {
  const std::string command = std::string("'") + SIXTYFEET_BINARY_DIR + "/sixtyfeet-tool' " + arguments;
  ToolOutput result;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.Out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace test_support
