// sixtyfeet-tool aitables: the dump of a table, a damaged one, and bad arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "ai_test_support.h"
#include "support/tool_run.h"

namespace {

std::string RunTool(const std::string& arguments, int& exitCode) {
  test_support::ToolOutput run = test_support::RunSixtyfeetTool("aitables " + arguments + " 2>/dev/null");
  exitCode = run.ExitCode;
  return run.Out;
}

}  // namespace

TEST(AITablesTool, DumpsATableAndSaysWhenItIsDamaged) {
  TemporaryAssets assets("dump");
  std::vector<std::uint8_t> bytes;
  PutInt(bytes, 1);
  PutInt(bytes, 3);
  PutEntry(bytes, 75, 1);
  PutEntry(bytes, 0, 2);
  assets.WriteTable("good", bytes);
  int exitCode = -1;
  std::string path = (assets.Path() / "ai" / "good.bytes").string();
  std::string output = RunTool("dump " + path, exitCode);
  EXPECT_EQ(exitCode, 1) << "the count promises three entries";
  nlohmann::json table = nlohmann::json::parse(output);
  EXPECT_EQ(table["version"], 1);
  EXPECT_EQ(table["count"], 2);
  EXPECT_FALSE(table["complete"].get<bool>());
  EXPECT_EQ(table["entries"][0]["key"], 0);
  EXPECT_EQ(table["entries"][1]["key"], 75);
  EXPECT_EQ(table["entries"][1]["standing_pins"], nlohmann::json::parse("[3, 5, 6, 8, 9, 10]"));
  EXPECT_EQ(table["entries"][0]["torque"][2], 2 + 12);

  bytes[4] = 2;  // the count now matches
  assets.WriteTable("good", bytes);
  RunTool("dump " + path, exitCode);
  EXPECT_EQ(exitCode, 0);
}

TEST(AITablesTool, BadArgumentsExitWithTwo) {
  int exitCode = -1;
  for (const char* arguments : {"", "frobnicate", "dump", "generate --pattern Nowhere", "generate --jobs 0",
                                "strength --games x", "generate --bogus"}) {
    RunTool(arguments, exitCode);
    EXPECT_EQ(exitCode, 2) << arguments;
  }
  RunTool("dump /nonexistent/table.bytes", exitCode);
  EXPECT_EQ(exitCode, 1);
}
