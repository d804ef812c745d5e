// sixtyfeet-tool aitables: the dump of a table, a damaged one, and bad arguments.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <tuple>
#include <nlohmann/json.hpp>

#include "ai_test_support.h"
#include "engine/storage.h"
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

// Bytes that are not a table are said to be so, and a packaged table with a flipped bit is told
// by its checksum, with the damaged entry named; a header alone is a sound empty table.
TEST(AITablesTool, DumpRefusesWhatIsNotASoundTable) {
  TemporaryAssets assets("garbage");
  std::vector<std::uint8_t> garbage;
  PutInt(garbage, -1);
  for (int i = 0; i < 1000; ++i) garbage.push_back(static_cast<std::uint8_t>(i * 37));
  std::vector<std::uint8_t> headerOnly, trailing;
  PutInt(headerOnly, 0);
  PutInt(headerOnly, 0);
  PutInt(trailing, 1);
  PutInt(trailing, 1);
  PutEntry(trailing, 0, 1);
  trailing.push_back(0);
  const std::string shipped = std::string(SIXTYFEET_BINARY_DIR) + "/assets/ai/TenPinHouseOilPatternAIManager.bytes";
  std::vector<std::uint8_t> flipped = *engine::Storage::ReadFile(shipped);
  flipped[8 + 56 * 5 + 20] ^= 4;  // entry 6's rotation
  for (auto [name, bytes, code] : {std::tuple{"garbage", garbage, 1}, std::tuple{"empty", headerOnly, 0},
                                   std::tuple{"trailing", trailing, 1},
                                   std::tuple{"TenPinHouseOilPatternAIManager", flipped, 1}}) {
    SCOPED_TRACE(name);
    assets.WriteTable(name, bytes);
    int exitCode = -1;
    const std::string output = RunTool("dump " + (assets.Path() / "ai" / (std::string(name) + ".bytes")).string(), exitCode);
    EXPECT_EQ(exitCode, code);
    nlohmann::json table = nlohmann::json::parse(output);
    EXPECT_EQ(table["complete"].get<bool>(), code == 0);
    if (std::string(name) == "TenPinHouseOilPatternAIManager") {
      EXPECT_EQ(table["checksum"], "differs");
      EXPECT_EQ(table["damaged_entries"], nlohmann::json::parse("[6]"));
    } else {
      EXPECT_EQ(table["checksum"], "not listed");
    }
  }
}
