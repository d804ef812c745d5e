// The command line of `sixtyfeet-tool assets`.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace {

TEST(AssetsCommand, HelpPrintsUsage) {
  const ToolRun run = RunTool({"assets", "--help"});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_NE(run.Out.find("usage: sixtyfeet-tool assets generate --out DIR"), std::string::npos);
  EXPECT_NE(RunTool({"--help"}).Out.find("assets generate"), std::string::npos);
}

TEST(AssetsCommand, BadArgumentsGiveOneLineAndExitTwo) {
  const auto folder = FreshFolder("bad_arguments");
  const std::string out = (folder / "out").string();
  const std::vector<std::vector<std::string>> cases = {
      {"assets"},
      {"assets", "frobnicate"},
      {"assets", "generate"},
      {"assets", "generate", "--out"},
      {"assets", "generate", "--out", ""},
      {"assets", "generate", "--out", out, "--only"},
      {"assets", "generate", "--out", out, "--only", "textures"},
      {"assets", "generate", "--out", out, "--out", out},
      {"assets", "generate", "--out", out, "--loud"},
      {"assets", "generate", "--out", out, "extra"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& arg : args) {
      shown += " [" + arg + "]";
    }
    SCOPED_TRACE(shown);
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.starts_with("sixtyfeet-tool: ")) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
  }
  EXPECT_FALSE(std::filesystem::exists(out)) << "bad arguments must not write anything";
  std::filesystem::remove_all(folder);
}

TEST(AssetsCommand, UnwritableOutputFailsWithExitOneAndNamesThePath) {
  const auto folder = FreshFolder("unwritable");
  // A file where the sounds folder should go.
  const auto blocker = folder / "blocked";
  std::filesystem::create_directories(blocker);
  { std::ofstream(blocker / "sounds") << "in the way"; }
  const ToolRun run = RunTool({"assets", "generate", "--out", blocker.string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find((blocker / "sounds").string()), std::string::npos) << run.Err;
  std::filesystem::remove_all(folder);
}

}  // namespace
