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

// The shipped content manifest must be the one the shipped tables and stages give: after any of
// them changes (new tables, a settled or edited stage), `sixtyfeet-tool assets manifest` remakes
// it, or the game would refuse the new content as damaged.
TEST(AssetsManifest, TheShippedManifestMatchesTheShippedContent) {
  const ToolRun run = RunTool({"assets", "manifest", "--check", "--assets", std::string(SIXTYFEET_SOURCE_DIR) + "/assets"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err << "\nrun `sixtyfeet-tool assets manifest` from the source tree";
}

TEST(AssetsManifest, ACheckNamesTheFilesThatChangedAndAWriteBringsItUpToDate) {
  const auto folder = FreshFolder("manifest");
  std::filesystem::create_directories(folder / "ai");
  std::filesystem::create_directories(folder / "stages" / "angrybowl");
  std::ofstream(folder / "ai" / "TenPinHouseOilPatternAIManager.bytes", std::ios::binary) << std::string(8 + 2 * 56, 'x');
  std::ofstream(folder / "stages" / "angrybowl" / "game.json") << "{}";
  std::ofstream(folder / "stages" / "angrybowl" / "solutions.json") << "{}";
  EXPECT_EQ(RunTool({"assets", "manifest", "--check", "--assets", folder.string()}).ExitCode, 1) << "none yet";
  ASSERT_EQ(RunTool({"assets", "manifest", "--assets", folder.string()}).ExitCode, 0);
  EXPECT_EQ(RunTool({"assets", "manifest", "--check", "--assets", folder.string()}).ExitCode, 0);
  const std::vector<std::uint8_t> manifest = ReadBytes(folder / "content_manifest.json");
  const std::string text(manifest.begin(), manifest.end());
  EXPECT_EQ(text.find("solutions.json"), std::string::npos) << "the bowler's hints are not content";
  EXPECT_NE(text.find("\"part_bytes\": 56"), std::string::npos) << "a table has a checksum per entry";

  std::ofstream(folder / "stages" / "angrybowl" / "game.json") << "{ }";
  const ToolRun stale = RunTool({"assets", "manifest", "--check", "--assets", folder.string()});
  EXPECT_EQ(stale.ExitCode, 1);
  EXPECT_NE(stale.Err.find("out of date for 1 file: stages/angrybowl/game.json"), std::string::npos) << stale.Err;
}
