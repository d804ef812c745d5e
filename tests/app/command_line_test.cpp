// The built `sixtyfeet` at a shell: --help, bad arguments, the headless JSON line, and golden
// runs (the same seed twice gives the same lines, all but the wall-clock time).
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

using test_support::RunSixtyfeet;
using test_support::ToolOutput;

namespace {

// A fresh data folder per run, so no save of one run changes the next.
class CommandLine : public ::testing::Test {
protected:
  std::string DataDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("sixtyfeet_cli_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(dir);
    folders.push_back(dir);
    return dir.string();
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& dir : folders) std::filesystem::remove_all(dir, ignored);
  }
  // A headless run's standard output, in the given data folder.
  static ToolOutput HeadlessIn(const std::string& arguments, const std::string& dataDir) {
    return RunSixtyfeet("--headless " + arguments + " --data-dir '" + dataDir + "' 2>/dev/null");
  }
  ToolOutput Headless(const std::string& arguments, const std::string& runName) {
    return HeadlessIn(arguments, DataDir(runName));
  }
  // Runs the same game twice at once and expects the same lines but for wall_seconds. The
  // folders are made first: the runs' threads share nothing of the fixture.
  void ExpectGolden(const std::string& arguments, const std::string& name) {
    const std::string firstDir = DataDir(name + "_1"), secondDir = DataDir(name + "_2");
    auto first = std::async(std::launch::async, [&] { return HeadlessIn(arguments, firstDir); });
    auto second = std::async(std::launch::async, [&] { return HeadlessIn(arguments, secondDir); });
    const ToolOutput a = first.get(), b = second.get();
    ASSERT_EQ(a.ExitCode, 0) << a.Out;
    ASSERT_EQ(b.ExitCode, 0) << b.Out;
    EXPECT_EQ(WithoutWallTime(a.Out), WithoutWallTime(b.Out));
    EXPECT_FALSE(WithoutWallTime(a.Out).empty());
  }

  static std::vector<nlohmann::ordered_json> Lines(const std::string& out) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
  }
  static std::vector<std::string> WithoutWallTime(const std::string& out) {
    std::vector<std::string> lines;
    for (nlohmann::ordered_json line : Lines(out)) {
      line.erase("wall_seconds");
      lines.push_back(line.dump());
    }
    return lines;
  }
  static std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
  }

private:
  std::vector<std::filesystem::path> folders;
};

TEST_F(CommandLine, HelpPrintsTheUsageAndSucceeds) {
  ToolOutput help = RunSixtyfeet("--help 2>&1");
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Out.rfind("usage: sixtyfeet", 0), 0u) << help.Out;
  EXPECT_NE(help.Out.find("--headless"), std::string::npos);
}

TEST_F(CommandLine, BadArgumentsExitWithCodeTwoAndOneLine) {
  for (const std::string& arguments : {std::string("--mode Solo"), std::string("--games"), std::string("stray")}) {
    ToolOutput stdoutOnly = RunSixtyfeet(arguments + " 2>/dev/null");
    EXPECT_EQ(stdoutOnly.ExitCode, 2) << arguments;
    EXPECT_EQ(stdoutOnly.Out, "") << arguments;
    ToolOutput stderrOnly = RunSixtyfeet(arguments + " 2>&1 >/dev/null");
    ASSERT_FALSE(stderrOnly.Out.empty()) << arguments;
    EXPECT_EQ(stderrOnly.Out.find('\n'), stderrOnly.Out.size() - 1) << stderrOnly.Out;
    EXPECT_EQ(stderrOnly.Out.rfind("sixtyfeet: ", 0), 0u) << stderrOnly.Out;
  }
}

TEST_F(CommandLine, HeadlessLineHasTheDocumentedKeysInOrder) {
  ToolOutput run = Headless("--scene TenPin --mode VersusAI --difficulty Amateur --autoplay --games 2 --seed 7", "keys");
  ASSERT_EQ(run.ExitCode, 0);
  auto lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 2u) << run.Out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& line = lines[i];
    EXPECT_EQ(Keys(line), (std::vector<std::string>{"scene", "mode", "game", "seed", "oil_pattern", "players",
                                                     "sim_seconds", "wall_seconds"}));
    EXPECT_EQ(line["scene"], "TenPin");
    EXPECT_EQ(line["mode"], "VersusAI");
    EXPECT_EQ(line["game"], i + 1);
    EXPECT_EQ(line["seed"], 7);
    ASSERT_EQ(line["players"].size(), 2u);
    EXPECT_EQ(line["players"][0]["type"], "Human");
    EXPECT_EQ(line["players"][1]["type"], "AI");
    for (const auto& player : line["players"]) {
      EXPECT_EQ(Keys(player), (std::vector<std::string>{"type", "total", "frames"}));
      EXPECT_EQ(player["frames"].size(), 10u);
    }
    EXPECT_GT(line["sim_seconds"].get<double>(), 0);
  }
}

TEST_F(CommandLine, TenPinWithTheSameSeedPlaysTheSameGame) {
  ExpectGolden("--scene TenPin --mode SinglePlayer --autoplay --seed 11", "ten_pin");
}

TEST_F(CommandLine, VersusGameWithTheSameSeedPlaysTheSameGame) {
  ExpectGolden("--scene TenPin --mode VersusAI --difficulty Professional --autoplay --seed 12", "versus");
}

// A hundred-pin game takes the sanitizer build most of a minute; the Release build plays it in a
// few seconds, and determinism is a property of the plain build anyway.
TEST_F(CommandLine, HundredPinWithTheSameSeedPlaysTheSameGame) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "run by the Release build's tests";
#endif
  ExpectGolden("--scene HundredPin --mode SinglePlayer --autoplay --seed 13", "hundred_pin");
}

}  // namespace
